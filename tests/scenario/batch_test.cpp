// SPDX-License-Identifier: GPL-3.0-or-later
// Batches on the settings screen: the guard before a capcode 1 that went out before, the
// capcode list, and the batch line on the bottom row.
#include "core/batch.h"

#include <gtest/gtest.h>

#include <regex>

#include "editor/transfers.h"
#include "get/lines.h"
#include "platform/program_end.h"
#include "screen/batch_line.h"
#include "sim/pager.h"
#include "support/cradle_slot.h"
#include "support/record_log.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

constexpr std::uint8_t agent = 0x12;  // the default agent file's agent code

// A logged-in screen over a pager in the cradle, in a batch of its own.
struct Shop {
    // The order of members matters: s keeps a pointer to slot, and batch one to s.records, so each
    // is built after what it points at and destroyed before it.
    Slot slot;
    Scenario s{&slot};
    std::vector<ListRow> list;
    Batch batch;

    // list copies the rows before batch moves them away, which holds because list is declared
    // first. s.sys keeps the address of batch, so a Shop must stay where it was built.
    explicit Shop(std::vector<ListRow> rows = {}, bool allow_duplicates = false)
        : list(rows), batch(std::move(rows), allow_duplicates, &s.records) {
        slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, pager_with_code(0));
        // Puts the agent code into both images by hand, so space() can call outepr at once without
        // going through the login.
        s.st.old_13[pw::password2] = agent;
        s.st.old_12[58] = agent;
        s.cradle.Lpt_addr = {sim::Pager::base, 0};
        s.sys.batch = &batch;
        s.sys.batch_line = true;
    }
    // SPACE with these keys for its waits.
    void space(std::initializer_list<std::uint16_t> keys) {
        // Give one key for each wait. A plain programming takes one, for its result; a duplicate
        // takes two, the answer and then the key for what follows; an empty list stops at the
        // first wait.
        for (auto k : keys) s.keys.add(k);
        try {
            // The script throws ScriptEnd when a wait finds no key left. That is a normal end here
            // and leaves the screen as it stood at that wait.
            outepr(s.sys);
        } catch (const ScriptEnd&) {
        }
        // The opposite mistake: a key left over means there were fewer waits than the test
        // expected.
        EXPECT_EQ(s.keys.left(), 0u);
    }
    // Compared before and after a step to show that the port was left alone. The trace belongs to
    // the pager, so a new pager in the slot starts a new count.
    std::size_t pager_transactions() const { return slot.pager->trace().size(); }
};

// The outcome column of the finished log rows, in log order, so a test can compare a whole run at
// once.
std::vector<std::string> outcomes() {
    std::vector<std::string> all;
    for (const auto& row : finished(log_rows())) all.push_back(row[col::outcome]);
    return all;
}

TEST(DuplicateGuard, AsksBeforeACapcodeThatWentOutAndEitherAnswerIsLogged) {
    Shop shop;
    Scenario& s = shop.s;
    // With flagc at 0 the capcode steps after a programming, here from 1000 to 1001; with 1 there
    // is no step and no question.
    s.st.flagc = 0;
    capcode_set(s.st.old_12, 1, 1000);
    shop.space({key::enter});
    EXPECT_EQ(capcode_get(s.st.old_12, 1), 1001u);
    // Yesterday's image again: capcode 1000 would go out twice.
    capcode_set(s.st.old_12, 1, 1000);
    const std::size_t before = shop.pager_transactions();
    // ESC answers the question and ENTER passes the message that follows.
    shop.space({key::esc, key::enter});
    EXPECT_EQ(shop.pager_transactions(), before) << "a cancel touches no port";
    EXPECT_NE(s.row_text(18).find("Capcode is not new , pager not programmed  !"),
              std::string::npos)
        << s.screen();
    EXPECT_EQ(capcode_get(s.st.old_12, 1), 1000u) << "no step after a cancel";

    // The first ENTER confirms, the second passes the result.
    shop.space({key::enter, key::enter});
    EXPECT_EQ(capcode_get(s.st.old_12, 1), 1001u);
    // A confirmed duplicate leaves two rows, the answer and then its programming. The tally counts
    // the programming alone: 2 programmed and 1 refused from four rows.
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"complete", "duplicate cancelled",
                                                    "duplicate confirmed", "complete"}));
    EXPECT_EQ(shop.batch.tally().programmed, 2);
    EXPECT_EQ(shop.batch.tally().refused, 1);
}

// Only a key pressed once the question shows answers it: an ENTER pressed together with SPACE
// is dropped, whatever answers after it.
TEST(DuplicateGuard, AKeyTypedAheadOfTheQuestionAnswersNothing) {
    struct Case {
        std::uint16_t answer;
        const char* outcome;
        std::uint32_t capcode1_after;
    };
    // The ESC case is the telling one: had an ENTER typed ahead answered, the outcome would be
    // "duplicate confirmed" and the capcode 1001.
    const Case cases[] = {
        {key::esc, "duplicate cancelled", 1000},
        {key::enter, "duplicate confirmed", 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        Shop shop;
        Scenario& s = shop.s;
        s.st.flagc = 0;
        capcode_set(s.st.old_12, 1, 1000);
        shop.space({key::enter});
        capcode_set(s.st.old_12, 1, 1000);
        s.keys.ahead(key::enter).ahead(key::enter);
        shop.space({c.answer, key::enter});
        // Row 0 is the first programming, so the answer is row 1 in both cases.
        EXPECT_EQ(outcomes()[1], c.outcome);
        EXPECT_EQ(capcode_get(s.st.old_12, 1), c.capcode1_after);
    }
}

TEST(DuplicateGuard, TheQuestionNamesTheCapcodeWhenAndTheBackup) {
    Shop shop;
    Scenario& s = shop.s;
    s.st.flagc = 0;
    capcode_set(s.st.old_12, 1, 1000);
    shop.space({key::enter});
    capcode_set(s.st.old_12, 1, 1000);
    shop.space({});  // the script ends at the question
    // The time differs from run to run, so its form is matched and not its value. regex_match
    // takes in the whole row, hence the blanks at both ends.
    EXPECT_TRUE(std::regex_match(s.row_text(19), std::regex(" *Capcode 1000 was programmed "
                                                            "\\d{4}-\\d\\d-\\d\\dT[0-9:+-]+ , *")))
        << s.screen();
    EXPECT_EQ(s.text(11, 20, 36), "its old settings are in backups/1 . ");
    EXPECT_EQ(s.text(11, 21, 50), "ENTER programs it again , any other key cancels  !");
    EXPECT_EQ(s.attr(11, 21), 0x0E);
}

// The backup field comes from the log, which any instance (or a hand) may have written: the
// question shows it escaped and cut, and keeps to the help box.
TEST(DuplicateGuard, ALongBackupFieldKeepsTheQuestionInItsFrame) {
    Shop shop;
    Scenario& s = shop.s;
    s.st.flagc = 0;
    capcode_set(s.st.old_12, 1, 1000);
    // Written by hand with the same columns as the line below: six capcodes with their enables,
    // then the rest, ending in an empty list row and label.
    std::string header = "time,operation,outcome";
    for (int n = 1; n <= 6; ++n)
        header += ",capcode " + std::to_string(n) + ",capcode " + std::to_string(n) + " enable";
    header += ",frequency,baud rate,agent code,backup,list row,label\r\n";
    // The backup field starts with the terminal sequence that clears a screen, which would wreck
    // the display if it were printed raw.
    const std::string line =
        "2026-12-24T09:30:00+01:00,program,complete,1000,ON,8,OFF,8,OFF,8,OFF,8,OFF,8,OFF,"
        "150000000Hz,1200,12,\x1b[2Jbackups/" +
        std::string(300, 'x') + ",,\r\n";
    const std::string log = header + line;
    // The Shop built its Batch before this file was written, so the guard has to find rows that
    // came into the log later.
    write_bytes("qtprog-log.csv", std::vector<std::uint8_t>(log.begin(), log.end()));
    const std::vector<std::string> rows_before = {s.row_text(19), s.row_text(20), s.row_text(21),
                                                  s.row_text(22)};
    shop.space({});  // the script ends at the question
    // The ESC byte is shown as the four characters \x1B. The field is cut to 33 characters, 7 for
    // the sequence, 8 for "backups/" and 18 x, and three dots follow. With the words around it
    // that makes 62, which fits the 64 columns from 9 to 72.
    EXPECT_EQ(
        s.text(9, 20, 64),
        padded("its old settings are in \\x1B[2Jbackups/" + std::string(18, 'x') + "... .", 64, 2));
    // Columns 1 to 8 and 73 to 80 lie outside the box and have to look as they did before the
    // question.
    for (int row = 19; row <= 22; ++row) {
        const std::string& before = rows_before[static_cast<std::size_t>(row - 19)];
        EXPECT_EQ(s.row_text(row).substr(0, 8), before.substr(0, 8)) << row;
        EXPECT_EQ(s.row_text(row).substr(72), before.substr(72)) << row;
    }
}

TEST(DuplicateGuard, NoQuestionWithIncreaseOffOrDuplicatesAllowed) {
    // Each pass turns off the question in one way: first no increase with duplicates refused, then
    // increase on with duplicates allowed.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        Shop shop({}, allowed);
        Scenario& s = shop.s;
        s.st.flagc = allowed ? 0 : 1;
        capcode_set(s.st.old_12, 1, 1000);
        shop.space({key::enter});
        capcode_set(s.st.old_12, 1, 1000);
        // One ENTER is enough because nothing is asked. A question would take it as its answer and
        // add a "duplicate confirmed" row.
        shop.space({key::enter});
        EXPECT_EQ(outcomes(), (std::vector<std::string>{"complete", "complete"}));
    }
}

TEST(DuplicateGuard, SeesWhatAnotherInstanceAndAnEarlierRunLogged) {
    Shop first;
    first.s.st.flagc = 0;
    capcode_set(first.s.st.old_12, 1, 1000);
    // A second instance in the same folder, its index built before the first one programs.
    FileRecords other_records;
    Batch other({}, false, &other_records);
    // Asked before anything is programmed, so the answer two lines on has to come from rows read
    // since then.
    EXPECT_FALSE(other.earlier(first.s.st, 1000));
    first.space({key::enter});
    ASSERT_TRUE(other.earlier(first.s.st, 1000));
    EXPECT_EQ(other.earlier(first.s.st, 1000)->backup, "backups/1");
    // A restart: a new index over the whole log.
    FileRecords restarted;
    Batch later({}, false, &restarted);
    EXPECT_TRUE(later.earlier(first.s.st, 1000));
    // 1001 is where the screen stepped to, but no pager was given it, so it does not count as gone
    // out.
    EXPECT_FALSE(later.earlier(first.s.st, 1001));
}

std::vector<ListRow> list_of(std::string_view text) {
    // A text that does not parse makes std::get throw, which fails the test instead of running it
    // on an empty list.
    return std::get<std::vector<ListRow>>(parse_capcode_list(text));
}

TEST(CapcodeListOnScreen, EachSpaceTakesTheNextRowAndTheLastOneRefuses) {
    // The first row sets capcodes 1 and 2 and a label, the second capcode 1 alone.
    Shop shop(list_of("2000,3000,first\n2001\n"));
    Scenario& s = shop.s;
    shop.space({key::enter});
    EXPECT_EQ(capcode_get(s.st.old_12, 1), 2000u);
    EXPECT_EQ(capcode_get(s.st.old_12, 2), 3000u);
    EXPECT_EQ(shop.slot.pager->memory()[16], s.st.old_12[16]);
    shop.space({key::enter});
    EXPECT_EQ(capcode_get(s.st.old_12, 1), 2001u);
    const std::size_t before = shop.pager_transactions();
    // The third SPACE on a list of two rows: refused without touching the port, yet logged with an
    // outcome of its own.
    shop.space({key::enter});
    EXPECT_EQ(shop.pager_transactions(), before);
    EXPECT_NE(s.row_text(18).find("Capcode list is done , pager not programmed  !"),
              std::string::npos);
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"complete", "complete", "capcode list done"}));
}

// The line under a result already counts its programming, as the screen after it will.
TEST(BatchLine, CountsAProgrammingWhileItsResultIsShown) {
    struct Case {
        const char* name;
        int pager_gone_after_blocks;  // -1: it stays
        std::string_view result;
        std::string_view tally;
    };
    const Case cases[] = {
        {"complete", -1, "Program data is complete  !", " 1 done 0 failed 0 refused \xB3 "},
        {"taken out in the write", 8 + 3, "Program data is failure  !",
         " 0 done 1 failed 0 refused \xB3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slot slot;
        // No Shop here: this runs the whole program through its login, so the pager has to carry
        // the agent code already.
        Scenario s{&slot};
        slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, pager_with_code(agent));
        if (c.pager_gone_after_blocks >= 0)
            slot.pager->remove_after_blocks(c.pager_gone_after_blocks);
        // One SPACE and no key for the result, so the run stops while the result is on screen and
        // row 25 shows what was drawn along with it.
        s.login().keys.add(key::space);  // the script ends at the result's key
        EXPECT_EQ(s.run(), -1);
        EXPECT_NE(s.row_text(18).find(c.result), std::string::npos) << s.screen();
        EXPECT_TRUE(s.row_text(25).starts_with(c.tally)) << s.row_text(25);
    }
}

// Claims another run left unfinished hold their capcodes: the line counts them while any are.
TEST(BatchLine, CountsTheUnfinishedClaims) {
    Shop shop;
    // Draws afresh at each call, so it shows the claims as they stand at that moment.
    const auto line = [&] {
        draw_batch_line(shop.s.sys);
        return shop.s.row_text(25);
    };
    EXPECT_EQ(line().find(" held"), std::string::npos) << line();
    // Claimed under another claimant's name and never finished, which is what makes them count as
    // held.
    for (const std::uint32_t capcode1 : {5000u, 5001u}) {
        State st(0x7095);
        capcode_set(st.old_12, 1, capcode1);
        ClaimRequest request;
        request.by = {"another station", "sim:pager.bin"};
        request.st = &st;
        ASSERT_TRUE(std::holds_alternative<Claim>(shop.s.records.claim(request)));
    }
    EXPECT_NE(line().find(" 2 held"), std::string::npos) << line();
}

TEST(BatchLine, ShowsTheTallyTheLastProgrammingAndTheNextCapcode) {
    Shop shop;
    Scenario& s = shop.s;
    s.st.flagc = 0;
    capcode_set(s.st.old_12, 1, 1000);
    const auto line = [&] {
        draw_batch_line(s.sys);
        return s.row_text(25);
    };
    // Padded to 80 to show that the line fills its row and leaves nothing of older text behind.
    EXPECT_EQ(line(),
              padded(" 0 done 0 failed 0 refused \xB3 no pager programmed yet \xB3 next 1000", 80));
    EXPECT_EQ(s.attr(1, 25), 0x30);
    EXPECT_EQ(s.attr(80, 25), 0x30);

    shop.space({key::enter});
    // In a raw string \xB3 reaches the regex engine as its own escape for that character. The time
    // of day is matched by form alone.
    const std::regex complete(
        R"( 1 done 0 failed 0 refused \xB3 \d\d:\d\d:\d\d 1000 complete \xB3 next 1001 *)");
    EXPECT_TRUE(std::regex_match(line(), complete)) << line();

    shop.slot.pager->remove_after_blocks(8 + 3);  // taken out during the write
    // The write fails, so 1001 is counted as failed and stays the next capcode.
    shop.space({key::enter});
    EXPECT_NE(line().find(" 1 done 1 failed 0 refused "), std::string::npos) << line();
    EXPECT_NE(line().find(" 1001 no pager"), std::string::npos) << line();

    // A new pager, since the last one was taken out. Its code 0x77 is not the agent's 0x12, so it
    // counts as refused, not failed, and 1001 is still next.
    shop.slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, pager_with_code(0x77));
    shop.space({key::enter});
    EXPECT_NE(line().find(" 1 done 1 failed 1 refused "), std::string::npos) << line();
    EXPECT_NE(line().find(" 1001 wrong agent \xB3 next 1001"), std::string::npos) << line();

    s.sys.batch_line = false;
    // Cleared first, so a row of blanks proves that nothing was drawn with the line turned off.
    s.console.clear();
    draw_batch_line(s.sys);
    EXPECT_EQ(s.row_text(25), std::string(80, ' '));
}

}  // namespace
}  // namespace qt::test
