// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell's transfers say: one line per pager on stdout (plain or RFC 4180), one
// progress line per cradle on stderr while it is a terminal, and on stderr too, each under the
// subcommand's name, trouble and the one line that says a read or verify went right. The
// cradles of a batch share one; it locks itself, so no line is ever cut by another.
#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qt {

struct PagerLine {
    std::string capcode1;
    std::string outcome;
    std::string backup;
};

class ShellReport {
public:
    // Cradles are named on their lines when there are several.
    ShellReport(std::string_view command, std::ostream& out, std::ostream& err,
                std::vector<std::string> cradles, bool csv, bool progress);
    ~ShellReport();
    ShellReport(const ShellReport&) = delete;
    ShellReport& operator=(const ShellReport&) = delete;

    void progress(std::size_t cradle, std::string text);
    void pager(std::size_t cradle, const PagerLine& line);
    void trouble(std::size_t cradle, const std::string& line) { say(cradle, line); }
    void success(const std::string& line) { say(0, line); }
    // The capcode list of the batch, named when it is done.
    void capcode_list(std::string file, int rows);
    void list_done(std::size_t cradle);
    // Under a watch, whose own lines tell what to do with each pager.
    void watching() { watching_ = true; }
    bool watched() const { return watching_; }
    const std::string& cradle_name(std::size_t cradle) const { return cradles_[cradle]; }
    // Standard output took a line only in part, or not at all (a reader gone, a full disk):
    // said once on stderr, and the batch ends.
    bool lines_lost();

private:
    void say(std::size_t cradle, const std::string& line);  // on stderr, under the command
    // The bytes that take the progress lines away and draw them again, under the lock.
    std::string hide_progress();
    std::string show_progress();
    std::string check_out();  // under the lock: what to say when stdout failed first

    std::mutex mutex_;
    std::string command_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::string> cradles_;
    bool csv_;
    bool show_progress_;
    std::vector<std::string> progress_;  // the progress line of each cradle
    bool progress_shown_ = false;
    std::string list_;
    int list_rows_ = 0;
    bool watching_ = false;  // set before the cradles start
    bool lines_lost_ = false;
};

}  // namespace qt
