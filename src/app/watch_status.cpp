// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/watch_status.h"

#include "app/watch_status_texts.h"

namespace qt {

namespace {

namespace wt = watch_text;

// Keeps a status line and three counters for each cradle of a watch and hands changed lines to the
// show_ callback. waiting, held, progress and ended take mutex_ and then call show, which drops a
// line equal to the cradle's last one. ended also sorts the outcome into a Kind through ending,
// and the Kind picks both the counter and the wording. tally sums the counters under the same
// lock.
enum class Kind { done, failed, refused };

// why is empty for Kind::done, whose line gives no reason.
struct Ending {
    Kind kind;
    std::string_view why;
};

// A pager that never reached its write pass is refused; one that did and did not end complete
// failed, as did one that a stop cut short.
Ending ending(Outcome outcome) {
    switch (outcome) {
        case Outcome::complete:
        case Outcome::duplicate_confirmed: return {Kind::done, {}};
        case Outcome::wrong_agent: return {Kind::refused, wt::wrong_agent};
        case Outcome::not_in_position: return {Kind::refused, wt::not_in_position};
        case Outcome::all_ff_image: return {Kind::refused, wt::all_ff_image};
        case Outcome::capcode_outside: return {Kind::refused, wt::capcode_outside};
        case Outcome::duplicate_cancelled: return {Kind::refused, wt::duplicate};
        case Outcome::list_done: return {Kind::refused, wt::list_done};
        case Outcome::capcode_past: return {Kind::refused, wt::capcode_past};
        case Outcome::held:
        case Outcome::released: return {Kind::refused, wt::claim_held};
        case Outcome::backup_failure: return {Kind::refused, wt::backup_failure};
        case Outcome::log_failure: return {Kind::refused, wt::log_failure};
        case Outcome::verify_differs: return {Kind::failed, wt::verify_differs};
        case Outcome::port_fault: return {Kind::failed, wt::port_fault};
        case Outcome::stopped: return {Kind::failed, wt::stopped};
        case Outcome::ended_by_error: return {Kind::failed, wt::ended_by_error};
    }
    // Reached only by a value that has no case above; it counts as failed, so it still shows in
    // the tally.
    return {Kind::failed, wt::ended_by_error};
}

std::string counts(unsigned done, unsigned failed, unsigned refused) {
    return std::to_string(done) + std::string(wt::done_count) + std::to_string(failed) +
           std::string(wt::failed_count) + std::to_string(refused) + std::string(wt::refused_count);
}

}  // namespace

// cradles_ is sized from names_ because the parameter has been moved from by then. This relies on
// names_ being declared before cradles_ in the class, since members are initialised in that order.
WatchStatus::WatchStatus(std::vector<std::string> cradles, Show show)
    : names_(std::move(cradles)), show_(std::move(show)), cradles_(names_.size()) {}

// Call this with mutex_ held: it changes cradles_ without locking. The callback runs under the
// lock as well, so lines reach it one at a time and in order. The name is put in front before the
// comparison, because the stored line carries it too.
void WatchStatus::show(std::size_t cradle, std::string line) {
    if (names_.size() > 1) line = names_[cradle] + ": " + line;
    if (line == cradles_[cradle].line) return;
    cradles_[cradle].line = line;
    show_(cradle, line);
}

void WatchStatus::waiting(std::size_t cradle) {
    const std::lock_guard lock(mutex_);
    show(cradle, std::string(wt::waiting));
}

void WatchStatus::held(std::size_t cradle) {
    const std::lock_guard lock(mutex_);
    show(cradle, std::string(wt::held));
}

void WatchStatus::progress(std::size_t cradle, Pass pass, int block, int blocks) {
    // Passes other than check and read_back, write among them, are shown as programming.
    const std::string_view doing = pass == Pass::check       ? wt::checking
                                   : pass == Pass::read_back ? wt::reading_back
                                                             : wt::programming;
    const std::lock_guard lock(mutex_);
    show(cradle, std::string(doing) + std::to_string(block) + "/" + std::to_string(blocks));
}

void WatchStatus::ended(std::size_t cradle, Outcome outcome) {
    const std::lock_guard lock(mutex_);
    const Ending end = ending(outcome);
    Cradle& c = cradles_[cradle];
    // Done returns from inside the switch because its line has no reason in it; failed and refused
    // go on to share the line built below.
    switch (end.kind) {
        case Kind::done:
            ++c.done;
            show(cradle, std::string(wt::take_out));
            return;
        case Kind::failed: ++c.failed; break;
        case Kind::refused: ++c.refused; break;
    }
    const std::string_view said = end.kind == Kind::failed ? wt::failed : wt::refused;
    show(cradle, std::string(said) + std::string(end.why) + std::string(wt::take_it_out));
}

std::string WatchStatus::tally() const {
    const std::lock_guard lock(mutex_);
    unsigned done = 0;
    unsigned failed = 0;
    unsigned refused = 0;
    std::string line;
    // With one cradle the result is the bare counts. With more, each cradle's own counts come
    // first and the sum last: cradles with 3 and 2 done end in a total of 5.
    for (std::size_t i = 0; i < cradles_.size(); ++i) {
        const Cradle& c = cradles_[i];
        done += c.done;
        failed += c.failed;
        refused += c.refused;
        if (names_.size() > 1) line += names_[i] + " " + counts(c.done, c.failed, c.refused) + "; ";
    }
    if (names_.size() > 1) line += wt::in_all;
    return line + counts(done, failed, refused);
}

}  // namespace qt
