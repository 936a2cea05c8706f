// SPDX-License-Identifier: GPL-3.0-or-later
// A log torn at every byte of a list programming's lines: the claim still holds its capcode for
// the guard and the list's resume, and no tear reaches the lines written after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/batch.h"
#include "files/locked_log.h"
#include "files/records.h"
#include "platform/stop_request.h"
#include "support/record_log.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

constexpr std::uint32_t first = 1200000;

State image_with(std::uint32_t capcode1) {
    State st(0x7095);
    capcode_set(st.old_12, 1, capcode1);
    return st;
}

std::string log_text_now() {
    const auto bytes = read_bytes(log_name);
    return {bytes.begin(), bytes.end()};
}

void write_log(const std::string& text) {
    write_bytes(log_name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Row 2's programming as a batch writes it: the claim, then its outcome.
struct Row2Lines {
    std::string before, started, complete;
};

Row2Lines lines_of_row_2() {
    TempFolder folder;
    FileRecords records;
    Batch batch(std::get<std::vector<ListRow>>(parse_capcode_list(
                    "1200000\n1200001,,\"Smith, \"\"J.\"\"\r\nward 3\"\n1200002\n")),
                false, &records, "station");
    State st = image_with(0);
    for (int row = 1; row <= 2; ++row) {
        auto taken = batch.take(st);
        RecordNotes notes;
        notes.row = taken->row;
        notes.label = batch.row(taken->row)->label;
        if (batch.claim(*taken, st, "sim:pager.bin", notes, false)) ADD_FAILURE() << "claim";
        const std::string claimed = log_text_now();
        EXPECT_TRUE(records.record(Operation::program, Outcome::complete, st, notes));
        EXPECT_TRUE(batch.done(*taken, Outcome::complete, true, 0, st, notes));
        if (row == 2) {
            const std::string all = log_text_now();
            const std::size_t start = claimed.rfind("\r\n", claimed.size() - 3) + 2;
            return {claimed.substr(0, start), claimed.substr(start), all.substr(claimed.size())};
        }
    }
    return {};
}

// What a later run sees of row 2 and of a line appended after the tear.
void expect_read_right(const std::string& log, bool may_be_free, const std::string& where) {
    write_log(log);
    FileRecords records;
    const CapcodeState row2 = records.look_up(first + 1);
    EXPECT_FALSE(row2.programmed) << where;
    if (!may_be_free) {
        EXPECT_TRUE(row2.claim) << where;
    }
    const std::uint32_t list[] = {first, first + 1, first + 2};
    EXPECT_EQ(records.first_free(list), row2.claim ? 2u : 1u) << where;
    // The next line starts on a line of its own and is read whole.
    EXPECT_TRUE(records.record(Operation::program, Outcome::complete, image_with(first + 2), {}));
    FileRecords after;
    EXPECT_TRUE(after.look_up(first + 2).programmed) << where;
    // Given its line end, a line cut only at its end holds all it says.
    const CapcodeState repaired = after.look_up(first + 1);
    if (!may_be_free) {
        EXPECT_TRUE(repaired.claim || repaired.programmed) << where;
    }
    std::vector<std::string> torn;
    EXPECT_NO_THROW((void)log_rows(log_name, &torn)) << where;
    EXPECT_LE(torn.size(), 1u) << where;
}

TEST(TornLog, ATearAtEveryByteLeavesTheGuardAndTheResumeRight) {
    const Row2Lines lines = lines_of_row_2();
    ASSERT_FALSE(lines.started.empty());
    ASSERT_EQ(lines.started.find('\n'), lines.started.size() - 1) << "one line: " << lines.started;
    TempFolder folder;
    // Torn in the claim's line: before its capcode is whole nothing is held (and nothing was
    // written to a pager); after, the claim holds.
    const std::size_t capcode_end = lines.started.find(",ON,") + 1;
    for (std::size_t cut = 0; cut < lines.started.size(); ++cut)
        expect_read_right(lines.before + lines.started.substr(0, cut), cut < capcode_end,
                          "started line cut at " + std::to_string(cut));
    // Torn in its outcome's line: an unfinished claim, whatever outcome it began to give.
    for (std::size_t cut = 0; cut < lines.complete.size() - 2; ++cut)
        expect_read_right(lines.before + lines.started + lines.complete.substr(0, cut), false,
                          "outcome line cut at " + std::to_string(cut));
    // With CR only at its end it was cut too; whole, row 2 went out.
    expect_read_right(lines.before + lines.started +
                          lines.complete.substr(0, lines.complete.size() - 1),
                      false, "outcome line without its LF");
    write_log(lines.before + lines.started + lines.complete);
    FileRecords records;
    EXPECT_TRUE(records.look_up(first + 1).programmed);
    EXPECT_FALSE(records.look_up(first + 1).claim);
}

// Another log under the name mid-run (a new inode): the index reads the new one from its start.
TEST(TornLog, ALogReplacedMidRunIsReadAgainFromItsStart) {
    TempFolder folder;
    FileRecords records;
    EXPECT_TRUE(records.record(Operation::program, Outcome::complete, image_with(first), {}));
    EXPECT_TRUE(records.look_up(first).programmed);
    {
        FileRecords other;
        EXPECT_TRUE(other.record(Operation::program, Outcome::complete, image_with(first + 1), {}));
    }
    const std::string text = log_text_now();
    const std::size_t second = text.find("\r\n", text.find("\r\n") + 2) + 2;
    const std::string replaced = text.substr(0, text.find("\r\n") + 2) + text.substr(second);
    write_bytes("new.csv", std::vector<std::uint8_t>(replaced.begin(), replaced.end()));
    std::filesystem::rename("new.csv", log_name);
    EXPECT_FALSE(records.look_up(first).programmed);
    EXPECT_TRUE(records.look_up(first + 1).programmed);
}

}  // namespace
}  // namespace qt::test

namespace qt::test {
namespace {

// Another process holds the log's lock: a stop request still ends the wait for it.
TEST(LogLock, AStopRequestEndsTheWaitForALockAnotherHolds) {
    TempFolder folder;
    { (void)LockedLog::open(); }  // the log and its header
    const int other = ::open(log_name, O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    stop_requested = 1;
    EXPECT_THROW((void)LockedLog::open(), ProgramEnd);
    stop_requested = 0;
    ::close(other);
    EXPECT_TRUE(LockedLog::open());
}

}  // namespace
}  // namespace qt::test
