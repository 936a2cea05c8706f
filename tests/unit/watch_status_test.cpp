// SPDX-License-Identifier: GPL-3.0-or-later
// The watched cradles' lines and the tally: which ends count as done, failed or refused, what
// each line says to do, and that a line goes out only when it changes.
#include "app/watch_status.h"

#include <gtest/gtest.h>

namespace qt {
namespace {

struct Shown {
    std::vector<std::pair<std::size_t, std::string>> lines;
    WatchStatus::Show show() {
        return [this](std::size_t cradle, const std::string& line) {
            lines.emplace_back(cradle, line);
        };
    }
};

TEST(WatchStatus, EachEndIsCountedAndSaysWhatToDo) {
    struct Case {
        Outcome outcome;
        const char* line;
    };
    const Case cases[] = {
        {Outcome::complete, "take the pager out"},
        {Outcome::duplicate_confirmed, "take the pager out"},
        {Outcome::wrong_agent, "refused: another agent's pager, take it out"},
        {Outcome::not_in_position, "refused: pager is not in proper position, take it out"},
        {Outcome::duplicate_cancelled, "refused: its capcode 1 was programmed before, take it out"},
        {Outcome::backup_failure, "refused: its backup cannot be kept, take it out"},
        {Outcome::verify_differs, "failed: the pager does not read back as written, take it out"},
        {Outcome::port_fault, "failed: the port failed, take it out"},
        {Outcome::stopped, "failed: stopped by a signal, take it out"},
    };
    Shown shown;
    WatchStatus status({"sim:a.bin"}, shown.show());
    for (const Case& c : cases) {
        status.waiting(0);  // between pagers, so that each end is a change
        status.ended(0, c.outcome);
        EXPECT_EQ(shown.lines.back().second, c.line);
    }
    // One cradle: the tally is the whole batch's, unnamed.
    EXPECT_EQ(status.tally(), "2 done, 3 failed, 4 refused");
}

TEST(WatchStatus, SeveralCradlesAreNamedAndALineGoesOutOnlyWhenItChanges) {
    Shown shown;
    WatchStatus status({"sim:a.bin", "sim:b.bin"}, shown.show());
    status.waiting(0);
    status.waiting(0);  // a look that finds nothing again
    status.waiting(1);
    status.progress(1, Pass::check, 1, 8);
    status.progress(1, Pass::write, 3, 8);
    status.progress(1, Pass::read_back, 8, 8);
    status.ended(1, Outcome::complete);
    status.held(0);
    status.ended(0, Outcome::wrong_agent);
    const std::vector<std::pair<std::size_t, std::string>> lines = {
        {0, "sim:a.bin: waiting for a pager"},
        {1, "sim:b.bin: waiting for a pager"},
        {1, "sim:b.bin: checking 1/8"},
        {1, "sim:b.bin: programming 3/8"},
        {1, "sim:b.bin: reading back 8/8"},
        {1, "sim:b.bin: take the pager out"},
        {0, "sim:a.bin: pager in, waiting for the other cradles"},
        {0, "sim:a.bin: refused: another agent's pager, take it out"},
    };
    EXPECT_EQ(shown.lines, lines);
    EXPECT_EQ(status.tally(),
              "sim:a.bin 0 done, 0 failed, 1 refused; sim:b.bin 1 done, 0 failed, 0 refused; "
              "in all 1 done, 0 failed, 1 refused");
}

}  // namespace
}  // namespace qt
