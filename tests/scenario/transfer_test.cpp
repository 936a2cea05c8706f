// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "core/capcode_step.h"
#include "editor/transfers.h"
#include "get/lines.h"
#include "sim/cradle_file.h"
#include "sim/pager.h"
#include "support/cradle_slot.h"
#include "support/line_faults.h"
#include "support/record_log.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

constexpr std::uint8_t agent = 0x12;  // the default agent file's agent code

// A pager holding what this program's image holds, locked to this agent.
sim::Memory programmed_pager() {
    const Image image = State(0x7095).old_12;
    sim::Memory m{};
    for (std::size_t n = 0; n < m.size(); ++n) m[n] = n % 8 < 6 ? image[n] : 0;
    m[58] = agent;
    return m;
}

std::string line18(std::string_view text) { return std::string(16, ' ') + std::string(text); }
std::string padded_line(std::string_view text) { return padded(text, 64, 16); }

struct Transfer : ::testing::Test {
    Slot slot;
    Scenario s{&slot};
    sim::Pager& pager() { return *slot.pager; }

    void SetUp() override { load(s, pager_with_code(0)); }

    sim::Pager& load(Scenario& on, const sim::Memory& m) {
        slot.pager = std::make_unique<sim::Pager>(on.clock, 1000, m);
        return *slot.pager;
    }
    // For direct calls: what login leaves behind.
    static void logged_in(Scenario& on) {
        on.st.old_13[pw::password2] = agent;
        on.st.old_12[58] = agent;
        on.cradle.Lpt_addr = {sim::Pager::base, 0};
    }
    void logged_in() { logged_in(s); }
    void expect_no_line_fault() {
        for (const sim::Fault& f : slot.pager->faults()) ADD_FAILURE() << to_string(f);
    }
};

// The cradle as the link drives it: rows 18 to 22 of the help box (columns 9 to 72) each time
// they differ at a data register write, and how often the port's bases were taken.
struct Watch final : Port {
    explicit Watch(Slot& to) : slot(to) {}
    Slot& slot;
    const Scenario* on = nullptr;
    std::vector<std::string> seen;
    int bases_taken = 0;

    std::array<std::uint16_t, 2> bios_bases() override {
        ++bases_taken;
        return slot.bios_bases();
    }
    void out(std::uint16_t port, std::uint8_t value) override {
        std::string now;
        for (int row = 18; row <= 22; ++row) now += on->text(9, row, 64) + "\n";
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        slot.out(port, value);
    }
    std::uint8_t in(std::uint16_t port) override { return slot.in(port); }
};

// Rows 18 to 22 with the progress box: row 20 is the waiting line (52 columns), the box's
// inside and two blanks.
std::string progress_rows(const std::string& waiting, const std::string& inside) {
    const std::string blank(64, ' ');
    const std::string edge = std::string(8, '\xC4');
    return blank + "\n" + std::string(52, ' ') + "\xDA" + edge + "\xBF  \n" + waiting + "\xB3" +
           inside + "\xB3  \n" + std::string(52, ' ') + "\xC0" + edge + "\xD9  \n" + blank + "\n";
}
std::string marks_left(int n, char mark) {
    return std::string(static_cast<std::size_t>(8 - n), ' ') +
           std::string(static_cast<std::size_t>(n), mark);
}

// ---- read (F3) ----

TEST_F(Transfer, ReadCopiesBlankOrOwnPagerIntoTheImage) {
    for (std::uint8_t code : {std::uint8_t{0}, agent}) {
        Scenario run(&slot);
        load(run, pager_with_code(code));
        logged_in(run);
        run.st.old_16[7] = 0x99;  // a gap byte from an earlier file load travels along
        getepr(run.sys);
        for (std::size_t n = 0; n < 64; ++n)
            EXPECT_EQ(run.st.old_12[n], n % 8 < 6 ? pager().memory()[n]
                                        : n == 7  ? 0x99
                                                  : 0)
                << "byte " << n;
        EXPECT_EQ(run.st.old_12[64], State(0x7095).old_12[64]);  // local rows untouched
        EXPECT_EQ(run.speaker.error_tones(), 0u);
    }
}

TEST_F(Transfer, ReadShowsItsProgressBoxAndMarks) {
    logged_in();
    getepr(s.sys);
    EXPECT_EQ(s.text(9, 20, 52), "     Check pager password now , Please wait ...     ");
    EXPECT_EQ(s.attr(9, 20), 0x0E);
    EXPECT_EQ(s.text(61, 19, 10), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(s.text(61, 20, 10), "\xB3" + std::string(8, '\x11') + "\xB3");
    EXPECT_EQ(s.st.flag1, 1);
    EXPECT_EQ(s.keys.left(), 0u);  // no key wait after a good read
    expect_no_line_fault();
}

TEST_F(Transfer, ReadRefusesWithTheRightMessage) {
    struct Case {
        const char* name;
        std::uint8_t b58, b59;
        bool empty_cradle;
        std::uint8_t own_code;
        std::string_view message;
    };
    const Case cases[] = {
        {"other agent", 0x77, 0x00, false, agent, "AGENT'S PASS WORDS ERROR   !"},
        {"58 FF, 59 not", 0xFF, 0x00, false, agent, "AGENT'S PASS WORDS ERROR   !"},
        {"58 and 59 FF", 0xFF, 0xFF, false, agent, "Pager is not in proper position  !"},
        {"empty cradle", 0, 0, true, agent, "Pager is not in proper position  !"},
        {"empty cradle, agent FF", 0, 0, true, 0xFF, "Pager is not in proper position  !"},
    };
    for (const Case& c : cases) {
        Scenario run(&slot);
        sim::Memory m = pager_with_code(c.b58);
        m[59] = c.b59;
        load(run, m);
        if (c.empty_cradle) pager().remove();
        run.st.old_13[pw::password2] = c.own_code;
        run.cradle.Lpt_addr = {sim::Pager::base, 0};
        const Image before = run.st.old_12;
        EXPECT_THROW(getepr(run.sys), ScriptEnd) << c.name;  // waits for a key
        EXPECT_EQ(run.text(9, 18, 64), padded_line(c.message)) << c.name;
        EXPECT_EQ(run.attr(9, 18), 0x1F) << c.name;
        EXPECT_EQ(run.text(9, 20, 64), padded_line("Press any  key  to continue ...")) << c.name;
        EXPECT_EQ(run.st.old_12, before) << c.name;
        EXPECT_EQ(run.st.flag1, 0) << c.name;
        EXPECT_EQ(run.speaker.error_tones(), 1u) << c.name;
    }
}

// The bases are taken afresh before the pass, whatever they stood at.
TEST_F(Transfer, ReadTakesThePortBasesAgain) {
    Watch watch(slot);
    Scenario run(&watch);
    watch.on = &run;
    load(run, pager_with_code(0));
    logged_in(run);
    run.cradle.Lpt_addr = {0, 0};
    getepr(run.sys);
    EXPECT_EQ(watch.bases_taken, 1);
    EXPECT_EQ(run.st.flag1, 1);
    EXPECT_EQ(run.st.old_12[0], 0x30);
}

// ---- verify (F9) ----

TEST_F(Transfer, VerifyRightAfterARead) {
    load(s, programmed_pager());
    s.login().keys.add(key::f3).add(key::enter).add(key::f9);  // the read's notice takes a key
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(9, 18, 62), line18("Verify  data is right !") + std::string(23, ' '));
    EXPECT_EQ(s.attr(9, 18), 0x02);
    EXPECT_EQ(s.text(9, 20, 47), line18("Press any  key  to continue ..."));
    EXPECT_EQ(s.console.bells(), 2u);  // the read's notice and the verify
    EXPECT_EQ(s.clock.waits_ms.back(), 1000u);
    EXPECT_EQ(s.speaker.error_tones(), 0u);
}

TEST_F(Transfer, VerifyErrorLeavesTheImageAlone) {
    load(s, pager_with_code(agent));
    logged_in();
    const Image before = s.st.old_12;
    EXPECT_THROW(getepr1(s.sys), ScriptEnd);
    EXPECT_EQ(s.text(9, 18, 61), line18("Verify  data is error    !") + std::string(19, ' '));
    EXPECT_EQ(s.attr(9, 18), 0x04);
    EXPECT_EQ(s.clock.waits_ms.back(), 1500u);
    EXPECT_EQ(s.speaker.error_tones(), 1u);
    EXPECT_EQ(s.st.old_12, before);
}

// The row gap bytes never travel: a read buffer holding others (a refused file load) does not
// make a matching pager wrong.
TEST_F(Transfer, VerifyComparesOnlyTheTransferredBytes) {
    load(s, pager_with_code(agent));
    logged_in();
    for (std::size_t n = 0; n < 64; ++n)
        if (n % 8 < 6) s.st.old_12[n] = pager().memory()[n];
    s.st.old_16[6] = s.st.old_16[63] = 0xFF;
    EXPECT_THROW(getepr1(s.sys), ScriptEnd);
    EXPECT_EQ(s.text(25, 18, 23), "Verify  data is right !");
}

// The verify shows its waiting lines during the pass and reads with the bases as they stand.
TEST_F(Transfer, VerifyShowsItsWaitingLinesAndKeepsThePortBases) {
    Watch watch(slot);
    Scenario run(&watch);
    watch.on = &run;
    load(run, programmed_pager());
    logged_in(run);
    for (std::size_t n = 0; n < 64; ++n) run.st.old_12[n] = pager().memory()[n];
    EXPECT_THROW(getepr1(run.sys), ScriptEnd);
    const std::string rule = std::string(8, ' ') + std::string(48, '-') + std::string(8, ' ');
    const std::string blank(64, ' ');
    EXPECT_EQ(watch.seen,
              std::vector<std::string>{blank + "\n" + rule + "\n" +
                                       "       |  Get  data of pager now , Waiting a  moument ! "
                                       "|       \n" +
                                       rule + "\n" + blank + "\n"});
    EXPECT_EQ(watch.bases_taken, 0);
    EXPECT_EQ(run.text(25, 18, 23), "Verify  data is right !");

    run.cradle.Lpt_addr = {0, 0};  // standing at none: nothing answers
    run.keys.add(key::enter);
    getepr1(run.sys);
    EXPECT_EQ(watch.bases_taken, 0);
    EXPECT_EQ(run.text(25, 18, 26), "Verify  data is error    !");
}

// ---- program (SPACE) ----

TEST_F(Transfer, ProgrammingWritesTheImageIntoTheSimFile) {
    Scenario run(&slot);
    auto opened = sim::open_pager_file("pager.bin", run.clock, 1000);
    slot.pager = std::move(std::get<std::unique_ptr<sim::Pager>>(opened));
    run.login().keys.add(key::space).add(key::enter);
    EXPECT_EQ(run.run(), -1);
    const auto bytes = read_bytes("pager.bin");
    ASSERT_EQ(bytes.size(), 64u);
    for (std::size_t n = 0; n < 64; ++n)
        EXPECT_EQ(bytes[n], n % 8 < 6 ? run.st.old_12[n] : 0) << "address " << n;
    EXPECT_EQ(bytes[58], agent);
    EXPECT_EQ(run.console.bells(), 1u);
    EXPECT_EQ(run.speaker.played().back(), (std::pair{350u, 100u}));  // the completion tone
    expect_no_line_fault();
}

// The sim file is the pager in the cradle: a file put in its place between two programmings
// is another pager, checked by its own agent code; a removed file is an empty cradle; and the
// memory of a pager that went never lands on a file.
TEST_F(Transfer, SimFileSwappedBetweenProgrammingsIsAnotherPager) {
    const auto bytes_of = [](const sim::Memory& m) {
        return std::vector<std::uint8_t>(m.begin(), m.end());
    };
    const auto put_in = [&](const sim::Memory& m) {
        write_bytes("next.bin", bytes_of(m));
        std::filesystem::rename("next.bin", "pager.bin");
    };
    const auto program = [&](std::string_view says) {
        s.keys.add(key::enter);
        outepr(s.sys);
        EXPECT_EQ(s.text(25, 18, static_cast<int>(says.size())), says);
    };
    put_in(pager_with_code(0));
    auto opened = sim::open_pager_file("pager.bin", s.clock, 1000);
    slot.pager = std::move(std::get<std::unique_ptr<sim::Pager>>(opened));
    logged_in();
    program("Program data is complete  !");
    EXPECT_EQ(read_bytes("pager.bin")[58], agent);

    const sim::Memory other_agent = pager_with_code(0x77);
    put_in(other_agent);
    program("AGENT'S PASS WORDS ERROR   !");
    EXPECT_EQ(read_bytes("pager.bin"), bytes_of(other_agent));

    std::filesystem::remove("pager.bin");
    program("Pager is not in proper position  !");
    EXPECT_FALSE(std::filesystem::exists("pager.bin"));

    sim::Memory blank = pager_with_code(0);
    for (std::size_t n = 6; n < 64; n += 8) blank[n] = blank[n + 1] = 0xA6;
    put_in(blank);
    program("Program data is complete  !");
    const auto bytes = read_bytes("pager.bin");
    ASSERT_EQ(bytes.size(), 64u);
    for (std::size_t n = 0; n < 64; ++n)
        EXPECT_EQ(bytes[n], n % 8 < 6 ? s.st.old_12[n] : 0xA6) << "address " << n;
    expect_no_line_fault();
}

// Check, write and read-back as the link sees the screen: each phase's line, the marks one
// block at a time (leftwards, rightwards, leftwards), and the bases taken before the check and
// the write only.
TEST_F(Transfer, ProgrammingShowsEachPhaseWithItsMarks) {
    Watch watch(slot);
    Scenario run(&watch);
    watch.on = &run;
    load(run, pager_with_code(0));
    logged_in(run);
    run.keys.add(key::enter);
    outepr(run.sys);
    const std::string check = padded("Check pager password now , Please wait ...", 52, 5);
    const std::string transfer = padded("Transfer data to pager now , Waiting a moument !", 52, 2);
    const std::string verify = padded("   Verify  data to pager now , Waiting a moument !", 52);
    std::vector<std::string> expected;
    for (int n = 0; n <= 8; ++n) expected.push_back(progress_rows(check, marks_left(n, '\x11')));
    for (int n = 0; n <= 8; ++n)
        expected.push_back(
            progress_rows(transfer, std::string(static_cast<std::size_t>(n), '\xDD') +
                                        std::string(static_cast<std::size_t>(8 - n), ' ')));
    for (int n = 0; n <= 8; ++n) expected.push_back(progress_rows(verify, marks_left(n, '\xDB')));
    EXPECT_EQ(watch.seen, expected);
    EXPECT_EQ(watch.bases_taken, 2);
    EXPECT_EQ(run.text(25, 18, 27), "Program data is complete  !");
}

TEST_F(Transfer, ProgrammingCompleteScreenAndCapcodeEchoes) {
    logged_in();
    capcode_set(s.st.old_12, 1, 1000);
    capcode_set(s.st.old_12, 2, 2000);
    s.st.flagc = 0;
    s.st.flagm = 0;
    s.keys.add(key::enter);
    outepr(s.sys);
    EXPECT_EQ(s.text(9, 18, 62), line18("Program data is complete  !") + std::string(19, ' '));
    EXPECT_EQ(s.attr(9, 18), 0x02);
    EXPECT_EQ(s.text(71, 22, 10), "    1f48  ");  // then capcode 2's, running on into row 23
    EXPECT_EQ(s.text(1, 23, 8), "   3e88 ");
    EXPECT_EQ(capcode_get(s.st.old_12, 1), 1001u);
    EXPECT_EQ(capcode_get(s.st.old_12, 2), 2001u);
    EXPECT_EQ(s.st.m1, 1);
    // The pager got the capcodes as they were before the step.
    EXPECT_EQ(pager().memory()[16] << 16 | pager().memory()[24] << 8 | pager().memory()[32],
              1000 << 3 | (s.st.old_12[32] & 7));
    expect_no_line_fault();
}

TEST_F(Transfer, BatchGivesCapcode2ACycleOfEight) {
    logged_in();
    capcode_set(s.st.old_12, 2, 1000);
    s.st.flagm = 0;
    std::vector<std::uint32_t> programmed;
    for (int i = 0; i < 9; ++i) {
        s.keys.add(key::enter);
        outepr(s.sys);
        programmed.push_back(
            (pager().memory()[17] << 16 | pager().memory()[25] << 8 | pager().memory()[33]) >> 3);
    }
    EXPECT_EQ(programmed,
              (std::vector<std::uint32_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1000}));
    EXPECT_EQ(capcode_get(s.st.old_12, 2), 1001u);
}

TEST_F(Transfer, BothIncreasesOffLeaveTheImageAsItWas) {
    logged_in();
    const Image before = s.st.old_12;
    s.keys.add(key::enter);
    outepr(s.sys);
    EXPECT_EQ(s.st.old_12, before);
}

TEST_F(Transfer, LostOrCorruptedWriteIsAFailureWithNoStep) {
    for (int fault = 0; fault < 2; ++fault) {
        Scenario run(&slot);
        load(run, pager_with_code(0));
        if (fault == 0)
            pager().remove_after_blocks(8 + 4);  // the check pass, then half the write
        else
            pager().flip_bit(20, 0);
        logged_in(run);
        run.st.flagc = 0;
        run.st.flagm = 0;
        const Image before = run.st.old_12;
        run.keys.add(key::enter);
        outepr(run.sys);
        EXPECT_EQ(run.text(9, 18, 61), line18("Program data is failure  !") + std::string(19, ' '))
            << fault;
        EXPECT_EQ(run.attr(9, 18), 0x04);
        EXPECT_EQ(run.st.old_12, before) << fault;
        EXPECT_EQ(run.st.m1, 0);
        EXPECT_EQ(run.speaker.error_tones(), 1u);
        EXPECT_EQ(run.clock.waits_ms.back(), 1500u);
    }
}

TEST_F(Transfer, RefusedProgrammingWritesNothing) {
    load(s, pager_with_code(0x77));
    logged_in();
    const sim::Memory before = pager().memory();
    EXPECT_THROW(outepr(s.sys), ScriptEnd);
    EXPECT_EQ(s.text(25, 18, 28), "AGENT'S PASS WORDS ERROR   !");
    EXPECT_EQ(pager().memory(), before);
    for (const std::string& t : pager().trace()) EXPECT_EQ(t.find("4e 00 02"), std::string::npos);
}

// An image no pager can hold is refused before the port is touched, with the error tone, a
// key, the completion tone after SPACE, a line of its own in the log, no backup and no capcode
// step: a pager written with 48 bytes of 0xFF would read as an empty cradle from then on, and
// capcode 1 outside 8..2097151 (all zeros, or a file that is no image file) is no address.
TEST(UnwritableImage, IsRefusedBeforeThePort) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        std::uint32_t capcode1;
        std::string_view outcome;
        std::string_view message;
    };
    const Case cases[] = {
        {"FF", std::vector<std::uint8_t>(128, 0xFF), 2097151, "image all 0xFF",
         "Image data all 0xFF , pager not programmed  !"},
        {"zero", std::vector<std::uint8_t>(128, 0x00), 0, "capcode 1 outside 8..2097151",
         "Capcode 1 out of range , pager not programmed  !"},
        {"agent.dat", agent_password_file(), 0, "capcode 1 outside 8..2097151",
         "Capcode 1 out of range , pager not programmed  !"},
    };
    for (const Case& c : cases) {
        for (const bool key_pressed : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (key_pressed ? ", key pressed" : ""));
            Slot slot;
            LineFaults line(slot);
            Scenario run(&line);
            slot.pager = std::make_unique<sim::Pager>(run.clock, 1000, pager_with_code(agent));
            const sim::Memory before = slot.pager->memory();
            write_bytes(c.file, c.bytes);
            run.st.flagc = 0;
            run.login().keys.add(key::f5).type(std::string(c.file) + "\r").add(key::enter);
            run.keys.add(key::space);  // a key for the notice
            if (key_pressed) run.keys.add(key::enter);
            EXPECT_EQ(run.run(), -1);
            EXPECT_EQ(line.accesses, 0);
            EXPECT_EQ(slot.pager->memory(), before);
            EXPECT_EQ(run.speaker.error_tones(), 1u);
            EXPECT_EQ(capcode_get(run.st.old_12, 1), c.capcode1);  // not stepped on
            EXPECT_FALSE(std::filesystem::exists("backups"));
            const auto rows = log_rows();
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0][col::operation], "program");
            EXPECT_EQ(rows[0][col::outcome], c.outcome);
            EXPECT_EQ(rows[0][col::backup], "");
            if (key_pressed) {
                EXPECT_EQ(run.speaker.played().back(), (std::pair{350u, 100u}));
                continue;
            }
            EXPECT_EQ(run.text(9, 18, 64), padded_line(c.message));
            EXPECT_EQ(run.text(9, 20, 64), padded_line("Press any  key  to continue ..."));
            for (const int row : {19, 21, 22})
                EXPECT_EQ(run.text(9, row, 64), std::string(64, ' '));
            EXPECT_EQ(run.attr(25, 18), 0x0E);
        }
    }
}

}  // namespace
}  // namespace qt::test
