// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell's transfers say: one line per pager on stdout (plain or RFC 4180), one
// progress line per cradle on stderr while it is a terminal, and trouble on stderr. The
// cradles of a batch share one; it locks itself, so no line is ever cut by another.
#pragma once

#include <mutex>
#include <ostream>
#include <string>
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
    ShellReport(std::ostream& out, std::ostream& err, std::vector<std::string> cradles, bool csv,
                bool progress);
    ~ShellReport();
    ShellReport(const ShellReport&) = delete;
    ShellReport& operator=(const ShellReport&) = delete;

    void progress(std::size_t cradle, std::string text);
    void pager(std::size_t cradle, const PagerLine& line);
    void trouble(std::size_t cradle, const std::string& line);
    const std::string& cradle_name(std::size_t cradle) const { return cradles_[cradle]; }

private:
    void hide_progress();  // under the lock
    void show_progress();

    std::mutex mutex_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::string> cradles_;
    bool csv_;
    bool show_progress_;
    std::vector<std::string> progress_;  // the progress line of each cradle
    bool progress_shown_ = false;
};

}  // namespace qt
