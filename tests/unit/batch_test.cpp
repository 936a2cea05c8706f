// SPDX-License-Identifier: GPL-3.0-or-later
// The batch below the screen and the shell: capcode lists, the index of what the log shows as
// programmed, and which capcode each programming takes.
#include "core/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/capcode_step.h"
#include "core/csv.h"
#include "core/memory_store.h"
#include "files/log_reader.h"

namespace qt {
namespace {

// Tests the batch from its input upwards: CSV text becomes records, records become list rows or an
// index of the log, and a Batch hands out capcodes from rows or by stepping. The batch tests
// follow one cycle: take() reserves capcodes for a cradle's State, and done() either settles them
// or frees them again. A MemoryStore stands for the log that instances share, and OtherInstance
// writes to it between the batch's calls. Records are collected here until the reader has no
// finished one left.
std::vector<std::vector<std::string>> records_of(std::string_view text, bool whole) {
    CsvReader reader(text, whole);
    std::vector<std::vector<std::string>> all;
    std::vector<std::string> fields;
    while (reader.next(fields)) all.push_back(fields);
    return all;
}

TEST(Csv, QuotesLineEndsAndUnfinishedRecords) {
    using R = std::vector<std::vector<std::string>>;
    EXPECT_EQ(records_of("a,b\r\nc\n", true), (R{{"a", "b"}, {"c"}}));
    // Inside quotes a doubled quote stands for one, and commas and line ends are plain data.
    EXPECT_EQ(records_of("\"x,\"\"y\"\"\r\nz\",w\r\n", true), (R{{"x,\"y\"\r\nz", "w"}}));
    // Two commas make three fields, and a blank line is still a record, of one empty field.
    EXPECT_EQ(records_of("a,,\r\n\r\n", true), (R{{"a", "", ""}, {""}}));
    // A log still being written: the last line waits for its end.
    EXPECT_EQ(records_of("a\r\nb,c", false), (R{{"a"}}));
    // With `whole` set, the end of the text also ends the last record.
    EXPECT_EQ(records_of("a\r\nb,c", true), (R{{"a"}, {"b", "c"}}));
    CsvReader reader("a\n\"b\nc\n", true);
    std::vector<std::string> fields;
    EXPECT_TRUE(reader.next(fields));
    EXPECT_FALSE(reader.next(fields));
    EXPECT_TRUE(reader.unterminated());
    // The line where the open quote's record begins, not the one where the text runs out.
    EXPECT_EQ(reader.line(), 2);
}

TEST(CapcodeList, RowsWithOptionalCapcode2LabelAndHeader) {
    const auto parsed = parse_capcode_list(
        "capcode 1,capcode 2,label\r\n"
        "1000,,ACME\r\n"
        "\r\n"
        " 1001 , 2000 ,\"Smith, J.\"\r\n"
        "1002\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<ListRow>>(parsed));
    const auto& rows = std::get<std::vector<ListRow>>(parsed);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].capcode1, 1000u);
    EXPECT_FALSE(rows[0].capcode2);
    EXPECT_EQ(rows[0].label, "ACME");
    EXPECT_EQ(rows[1].row, 2);
    EXPECT_EQ(rows[1].line, 4);
    EXPECT_EQ(rows[1].capcode2, 2000u);
    EXPECT_EQ(rows[1].label, "Smith, J.");
    EXPECT_EQ(rows[2].capcode1, 1002u);
}

// A spreadsheet's "CSV UTF-8" starts with a byte order mark.
TEST(CapcodeList, AByteOrderMarkIsSkipped) {
    // With and without a header, since the mark could spoil either the header's recognition or the
    // first number. The literals are split after \xBF because a hex escape runs on through any hex
    // digits, and both "c" and "1" are such digits.
    for (const std::string_view text : {"\xEF\xBB\xBF"
                                        "capcode 1,capcode 2,label\r\n1000,,A\r\n",
                                        "\xEF\xBB\xBF"
                                        "1000,,A\r\n"}) {
        const auto parsed = parse_capcode_list(text);
        ASSERT_TRUE(std::holds_alternative<std::vector<ListRow>>(parsed)) << text;
        const auto& rows = std::get<std::vector<ListRow>>(parsed);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].capcode1, 1000u);
        EXPECT_EQ(rows[0].label, "A");
    }
}

TEST(CapcodeList, EveryBadRowKindNamesItsLine) {
    struct Case {
        std::string text;
        int line;
        std::string what;
    };
    const Case cases[] = {
        {"1000\n10x0\n", 2, "capcode 1 is not a number: '10x0'"},
        {"1000\n-5\n", 2, "capcode 1 is not a number: '-5'"},
        {"1000\n7\n", 2, "capcode 1 7 is outside 8..2097151"},
        {"2097152\n", 1, "capcode 1 2097152 is outside 8..2097151"},
        {"99999999999999999999\n", 1, "capcode 1 is not a number: '99999999999999999999'"},
        {"1000,abc\n", 1, "capcode 2 is not a number: 'abc'"},
        {"1000,3\n", 1, "capcode 2 3 is outside 8..2097151"},
        {"1000\n1001\n1000,9\n", 3, "capcode 1 1000 is on line 1 already"},
        {"1000,1,2,3\n", 1, "more than three fields (capcode 1, capcode 2, label)"},
        {"1000\n1001,,\"open\n", 2, "a quoted field never ends"},
        {"capcode 1\n\n", 0, "holds no capcodes"},
        {"1000\nabc\n", 2, "capcode 1 is not a number: 'abc'"},  // a header only comes first
        // A field's bytes never act on the terminal, and a huge one is cut.
        {"\"\x1b]52;c;cHduZWQ=\x07\x1b[2J\"\n", 1,
         "capcode 1 is not a number: '\\x1B]52;c;cHduZWQ=\\x07\\x1B[2J'"},
        {std::string(8 << 20, '9') + "x\n", 1,
         "capcode 1 is not a number: '" + std::string(60, '9') + "...'"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_capcode_list(c.text);
        ASSERT_TRUE(std::holds_alternative<ListError>(parsed)) << c.text;
        EXPECT_EQ(std::get<ListError>(parsed).line, c.line) << c.text;
        EXPECT_EQ(std::get<ListError>(parsed).what, c.what) << c.text;
    }
}

constexpr std::string_view log_header =
    "time,operation,outcome,capcode 1,capcode 1 enable,capcode 2,capcode 2 enable,"
    "capcode 3,capcode 3 enable,capcode 4,capcode 4 enable,capcode 5,capcode 5 enable,"
    "capcode 6,capcode 6 enable,frequency,baud rate,agent code,backup\r\n";

// One log row in the column order of log_header; the two must change together, as the reader finds
// its columns by the header.
std::string log_line(std::string_view time, std::string_view op, std::string_view outcome,
                     std::uint32_t capcode1, std::string_view backup) {
    return std::string(time) + "," + std::string(op) + "," + std::string(outcome) + "," +
           std::to_string(capcode1) + ",ON,8,OFF,8,OFF,8,OFF,8,OFF,8,OFF,150000000Hz,1200,12," +
           std::string(backup) + "\r\n";
}

// 1001 is left out for its outcome and 1002 for its operation, a read. 1000 appears twice, and the
// later row replaces the earlier one's time and backup.
TEST(ProgrammedIndex, OnlyCompleteProgrammingsCountAndTheLatestWins) {
    LogReader index;
    const std::string log = std::string(log_header) +
                            log_line("t1", "program", "complete", 1000, "backups/1") +
                            log_line("t2", "program", "verify differs", 1001, "backups/2") +
                            log_line("t3", "read", "complete", 1002, "") +
                            log_line("t4", "program", "complete", 1000, "backups/3");
    // add() returns how many bytes it used; here all of them, as the text ends with a complete
    // line.
    EXPECT_EQ(index.add(log), log.size());
    ASSERT_NE(index.index().find(1000), nullptr);
    EXPECT_EQ(index.index().find(1000)->time, "t4");
    EXPECT_EQ(index.index().find(1000)->backup, "backups/3");
    EXPECT_EQ(index.index().find(1001), nullptr);
    EXPECT_EQ(index.index().find(1002), nullptr);
}

TEST(ProgrammedIndex, ALineStillBeingWrittenIsReadWithItsRest) {
    LogReader index;
    const std::string line = log_line("t1", "program", "complete", 1000, "backups/1");
    const std::string first = std::string(log_header) + line.substr(0, 20);
    // Only the header is used, as the 20 characters after it have no line end. The caller must
    // offer those again together with the rest, as the second add() does.
    const std::size_t used = index.add(first);
    EXPECT_EQ(used, log_header.size());
    EXPECT_EQ(index.index().find(1000), nullptr);
    EXPECT_EQ(index.add(first.substr(used) + line.substr(20)), line.size());
    EXPECT_NE(index.index().find(1000), nullptr);
}

// The columns stand in another order than log_header's, with one the other tests do not have, so
// reading by fixed position would fail.
TEST(ProgrammedIndex, ColumnsAreFoundByTheHeaderEvenWhenItGrows) {
    LogReader index;
    const std::string log =
        "time,capcode 1,outcome,operation,backup,list row\r\n"
        "t1,1234,complete,program,backups/7,3\r\n";
    index.add(log);
    ASSERT_NE(index.index().find(1234), nullptr);
    EXPECT_EQ(index.index().find(1234)->backup, "backups/7");
}

// A second store beside the batch's: another instance sharing it, which programs whole
// capcodes 1 between the batch's calls.
struct OtherInstance {
    // Claims and finishes in one call, so the batch never meets this programming half done.
    // std::get throws if the store answers with anything but a claim.
    BatchStore& store;
    void programs(std::uint32_t capcode1, const std::string& backup) {
        State st(0x7095);
        capcode_set(st.old_12, 1, capcode1);
        ClaimRequest request;
        request.by = {"other", "sim:other.bin"};
        request.st = &st;
        request.again = true;
        const Claim claim = std::get<Claim>(store.claim(request));
        RecordNotes notes;
        notes.backup = backup;
        ASSERT_TRUE(store.finish(claim, Outcome::complete, st, notes));
    }
};

// For lists known to be good: std::get throws on a ListError.
std::vector<ListRow> rows_of(std::string_view text) {
    return std::get<std::vector<ListRow>>(parse_capcode_list(text));
}

// Four rows, of which 1001 is already in the log. `a` takes 1000 and `b` takes 1002; 1000 fails
// and 1002 completes. The other instance then programs 1000, which leaves 1003 as the last row.
TEST(BatchSequence, AListResumesAfterWhatTheLogShowsAndSkipsRowsInHand) {
    MemoryStore log;
    OtherInstance other{log};
    other.programs(1001, "b/1");
    Batch batch(rows_of("1000\n1001,2001\n1002,2002,x\n1003\n"), false, &log);
    State a(0x7095), b(0x7095);
    const auto first = batch.take(a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->capcode1, 1000u);
    EXPECT_EQ(capcode_get(a.old_12, 1), 1000u);
    // A second cradle meanwhile: the next free row, 1001 being programmed already.
    const auto second = batch.take(b);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->capcode1, 1002u);
    EXPECT_EQ(capcode_get(b.old_12, 2), 2002u);
    EXPECT_EQ(batch.row(second->row)->label, "x");
    // A failed row is free again; a complete one never comes back.
    batch.done(*first, Outcome::verify_differs, true, 0);
    batch.done(*second, Outcome::complete, true, 0);
    // next() only looks and reserves nothing, so the same row could still be taken, or lost to
    // another instance, afterwards.
    EXPECT_EQ(batch.next(a)->capcode1, 1000u);
    // Another instance programmed 1000 meanwhile: the store says so.
    other.programs(1000, "b/2");
    EXPECT_EQ(batch.next(a)->capcode1, 1003u);
    const auto last = batch.take(a);
    batch.done(*last, Outcome::complete, true, 0);
    EXPECT_FALSE(batch.next(a));
    EXPECT_FALSE(batch.take(a));
    // The batch counts its own results: 1002 and 1003 programmed, and the failed try at 1000. The
    // other instance's programmings are not in it.
    const BatchTally tally = batch.tally();
    EXPECT_EQ(tally.programmed, 2);
    EXPECT_EQ(tally.failed, 1);
}

TEST(BatchSequence, TheGuardAsksOnlyInABatchAndUnlessAllowed) {
    MemoryStore log;
    // The temporary is gone after this line, but it only refers to `log`, which keeps the record.
    OtherInstance{log}.programs(1000, "b/4");
    State st(0x7095);
    Batch guarded({}, false, &log);
    st.flagc = 1;  // one capcode for every pager: no question
    EXPECT_FALSE(guarded.earlier(st, 1000));
    st.flagc = 0;
    ASSERT_TRUE(guarded.earlier(st, 1000));
    EXPECT_EQ(guarded.earlier(st, 1000)->backup, "b/4");
    EXPECT_FALSE(guarded.earlier(st, 1001));
    // The second argument allows repeats, so 1000 raises no question although the log holds it.
    Batch allowed({}, true, &log);
    EXPECT_FALSE(allowed.earlier(st, 1000));
    // Without a log, a capcode programmed in this run.
    Batch unrecorded({}, false, nullptr);
    BatchTake taken;
    taken.capcode1 = 1001;
    RecordNotes notes;
    capcode_set(st.old_12, 1, 1001);
    // An empty answer means nothing stands in the way. With no store to ask, the completion passed
    // to done() is what earlier() finds afterwards.
    ASSERT_FALSE(unrecorded.claim(taken, st, "sim:a.bin", notes, false));
    unrecorded.done(taken, Outcome::complete, true, 0);
    EXPECT_TRUE(unrecorded.earlier(st, 1001));
}

// Capcode 1 counts up by one; capcode 2 runs through its group of eight, with m1 as the place in
// it, so 806 goes with place 6.
TEST(BatchSequence, PagersSideBySideTakeTheSequenceAndAFailedOnesCapcodesGoToTheNext) {
    State first(0x7095);
    capcode_set(first.old_12, 1, 2097149);  // three before the last capcode
    capcode_set(first.old_12, 2, 806);      // the seventh of its group of eight from 800
    first.m1 = 6;
    Batch batch({}, false, nullptr);
    batch.step({.capcode1 = true, .capcode2 = true}, first);
    // All three start from the same capcodes, so any difference after take() comes from the batch
    // and not from the State.
    State a = first, b = first, c = first;
    const auto ta = batch.take(a), tb = batch.take(b);
    EXPECT_EQ(capcode_get(a.old_12, 1), 2097149u);
    EXPECT_EQ(capcode_get(b.old_12, 1), 2097150u);
    EXPECT_EQ(capcode_get(a.old_12, 2), 806u);
    EXPECT_EQ(capcode_get(b.old_12, 2), 807u);
    batch.done(*ta, Outcome::not_in_position, true, 0);  // a's capcodes are free again
    const auto tc = batch.take(c);
    // The freed first step goes out again before a new one: `c` gets 2097149, not 2097151.
    EXPECT_EQ(capcode_get(c.old_12, 1), 2097149u);
    batch.done(*tb, Outcome::complete, true, 0);
    batch.done(*tc, Outcome::complete, true, 0);
    // The next pager: the capcodes stepping the screen's way would give after two pagers.
    State screen = first;
    // Two steps bring capcode 1 to 2097151, while capcode 2 goes from 806 to 807 and then back to
    // 800, with m1 at 0.
    for (int i = 0; i < 2; ++i) {
        (void)increase_capcode1(screen);
        (void)increase_capcode2(screen);
    }
    State next = first;
    batch.next_capcodes(next);
    EXPECT_EQ(capcode_get(next.old_12, 1), capcode_get(screen.old_12, 1));
    EXPECT_EQ(capcode_get(next.old_12, 2), capcode_get(screen.old_12, 2));
    EXPECT_EQ(capcode_get(next.old_12, 2), 800u);
    EXPECT_EQ(next.m1, screen.m1);
    EXPECT_TRUE(batch.one_capcode_each(State(0x7095))) << "stepping capcode 1 is a batch";
    // The last capcode goes out; past it the batch ends instead of wrapping.
    State d = first;
    const auto td = batch.take(d);
    ASSERT_TRUE(td);
    EXPECT_EQ(capcode_get(d.old_12, 1), 2097151u);
    batch.done(*td, Outcome::complete, true, 0);
    // One more step would give 2097152, outside the range. next_capcodes() returns false, take()
    // gives nothing, and past() tells that the sequence has run out.
    EXPECT_FALSE(batch.next_capcodes(next));
    EXPECT_FALSE(batch.take(d));
    EXPECT_TRUE(batch.past(d));
}

}  // namespace
}  // namespace qt
