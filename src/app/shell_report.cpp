// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell_report.h"

#include "core/shown_text.h"
#include "get/lines.h"

namespace qt {

namespace {

// Keeps the output of several cradles whole on two streams: pager lines on out, progress and
// trouble on err. A block of progress lines, one per cradle, stands at the bottom of the terminal;
// each writer takes the mutex, erases that block, writes its own text and draws the block again.
// hide_progress and show_progress expect the lock to be held already.
constexpr std::size_t progress_width = 79;  // one short of a terminal's 80, so it never wraps
constexpr std::string_view erase_line = "\r\x1b[K";
constexpr std::string_view line_up = "\x1b[A";

// The cradles as the operator named them, seen as they are: whole, as each line names its own.
std::vector<std::string> shown(std::vector<std::string> names) {
    for (std::string& name : names) name = shown_text(name, name.size());
    return names;
}

}  // namespace

ShellReport::ShellReport(std::string_view command, std::ostream& out, std::ostream& err,
                         std::vector<std::string> cradles, bool csv, bool progress)
    : command_(command),
      out_(out),
      err_(err),
      cradles_(shown(std::move(cradles))),
      csv_(csv),
      show_progress_(progress),
      progress_(cradles_.size()) {
    if (!csv_) return;
    if (cradles_.size() > 1) out_ << "cradle,";
    out_ << "capcode 1,outcome,backup\n" << std::flush;
    err_ << check_out() << std::flush;
}

ShellReport::~ShellReport() {
    const std::lock_guard lock(mutex_);
    err_ << hide_progress() << std::flush;
}

// The progress lines stand below everything else: the cursor waits at the end of the last.
// Each change goes out in one write, so the terminal never shows the lines half drawn.
std::string ShellReport::hide_progress() {
    if (!progress_shown_) return {};
    std::string bytes;
    for (std::size_t i = 1; i < progress_.size(); ++i) (bytes += erase_line) += line_up;
    progress_shown_ = false;
    return bytes += erase_line;
}

std::string ShellReport::show_progress() {
    if (!show_progress_) return {};
    std::string bytes;
    for (std::size_t i = 0; i < progress_.size(); ++i)
        (bytes += i == 0 ? "" : "\n") += progress_[i].substr(0, progress_width);
    progress_shown_ = true;
    return bytes;
}

void ShellReport::progress(std::size_t cradle, std::string text) {
    if (!show_progress_) return;
    const std::lock_guard lock(mutex_);
    std::string bytes = hide_progress();
    progress_[cradle] = std::move(text);
    err_ << (bytes += show_progress()) << std::flush;
}

// The pager's line takes the place of its progress, which starts again with the next pager.
void ShellReport::pager(std::size_t cradle, const PagerLine& line) {
    const std::lock_guard lock(mutex_);
    err_ << hide_progress() << std::flush;
    progress_[cradle].clear();
    const bool named = cradles_.size() > 1;
    if (csv_) {
        if (named) out_ << csv_field(cradles_[cradle]) << ",";
        out_ << csv_field(line.capcode1) << "," << csv_field(line.outcome) << ","
             << csv_field(line.backup) << "\n";
    } else {
        if (named) out_ << cradles_[cradle] << ": ";
        out_ << line.capcode1 << " " << line.outcome;
        if (!line.backup.empty()) out_ << " " << line.backup;
        out_ << "\n";
    }
    out_ << std::flush;
    err_ << check_out() + show_progress() << std::flush;
}

bool ShellReport::lines_lost() {
    const std::lock_guard lock(mutex_);
    return lines_lost_;
}

std::string ShellReport::check_out() {
    if (out_ || lines_lost_) return {};
    lines_lost_ = true;
    return "qtprog " + command_ + ": standard output takes no more lines: the batch ends\n";
}

void ShellReport::say(std::size_t cradle, const std::string& line) {
    const std::lock_guard lock(mutex_);
    std::string bytes = hide_progress() + "qtprog " + command_ + ": ";
    if (cradles_.size() > 1) bytes += cradles_[cradle] + ": ";
    err_ << ((bytes += line) += "\n") + show_progress() << std::flush;
}

void ShellReport::capcode_list(std::string file, int rows) {
    const std::lock_guard lock(mutex_);
    list_ = std::move(file);
    list_rows_ = rows;
}

void ShellReport::list_done(std::size_t cradle) {
    std::string line = "the capcode list";
    {
        const std::lock_guard lock(mutex_);
        if (!list_.empty())
            line += " " + shown_text(list_) + " is done: its " + std::to_string(list_rows_) +
                    (list_rows_ == 1 ? " row is" : " rows are") + " programmed";
        else
            line += " is done";
    }
    say(cradle, line + "; this pager was not programmed: take it out");
}

}  // namespace qt
