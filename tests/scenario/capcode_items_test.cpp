// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/capcode_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "get/lines.h"
#include "support/walk.h"

namespace qt::test {
namespace {

// Plays scripted keys on the capcode items of the settings grid and checks the stored image, the
// screen texts and the error tones. Most tests walk to a cell with at_item, add their keys and
// call run, while two call capcode_edit directly to see an echo that a redraw would cover. The
// tables run each case on a new Scenario, so nothing carries over between cases. The order of Kind
// counts, because at_item adds its value to the column.
enum Kind { number, enable, display, type };

// The grid cell of one of the four items of capcode c.
Scenario& at_item(Scenario& s, int c, Kind kind) {
    // Two capcodes share a grid row of eight cells. The enable item of capcode 4 is at row 3 / 2 =
    // 1, column 4 + 1 = 5.
    return walk_to(s, (c - 1) / 2, (c % 2 == 1 ? 0 : 4) + kind);
}

// Padding to the full width makes a comparison fail on leftovers of a longer text, and an empty
// text checks for a blank row.
std::string help_row(std::string_view text) { return padded(text, 62); }

struct RangeCase {
    const char* typed;
    std::uint32_t value;
    bool accepted;
};

// Seven digits end the entry by themselves, shorter numbers need the Enter. The cases stand on
// both sides of each limit: 7 and 8, 2097151 and 2097152. For refused input the value is not
// looked at.
const RangeCase range_cases[] = {
    {"8\r", 8, true},
    {"0000008", 8, true},
    {"7\r", 7, false},
    {"2097151", 2097151, true},
    {"2097152", 2097152, false},
    {"9999999", 9999999, false},
    {"0\r", 0, false},
    {"\r", 0, false},
};

TEST(CapcodeNumber, RangeOnEveryCapcode) {
    for (int c = 1; c <= 6; ++c) {
        for (const RangeCase& rc : range_cases) {
            SCOPED_TRACE("capcode " + std::to_string(c) + " typed " + rc.typed);
            Scenario s;
            // Any value but 0 would do: it makes the reset visible that an accepted capcode 2
            // brings about, and the checks below show that the other capcodes and refused input
            // leave it alone.
            s.st.m1 = 5;
            const Image before = s.st.old_12;
            at_item(s.login(), c, number).keys.add(key::enter).type(rc.typed);
            EXPECT_EQ(s.run(), -1);
            if (rc.accepted) {
                EXPECT_EQ(capcode_get(s.st.old_12, c), rc.value);
                EXPECT_EQ(s.speaker.error_tones(), 0u);
                EXPECT_EQ(s.st.m1, c == 2 ? 0 : 5);
            } else {
                // The script ran out in the wait for any key after the message.
                EXPECT_EQ(capcode_get(s.st.old_12, c), capcode_get(before, c));
                EXPECT_EQ(s.speaker.error_tones(), 1u);
                EXPECT_EQ(s.st.m1, 5);
                EXPECT_EQ(s.text(9, 18, 62), help_row("                Input data error !"));
                EXPECT_EQ(s.text(9, 19, 62),
                          help_row("   address must be between 0000008 to 2097151"));
                EXPECT_EQ(s.text(9, 20, 62),
                          help_row("                Press any  key  to continue ..."));
                EXPECT_EQ(s.text(9, 21, 62), help_row(""));
                EXPECT_EQ(s.attr(9, 19), 0x0E);
            }
        }
    }
}

TEST(CapcodeNumber, CursorKeyAfterRangeMessageLeavesItsScanCode) {
    Scenario s;
    at_item(s.login(), 1, number).keys.add(key::enter).type("5\r");
    // The Down arrow ends the wait with its 0; its scan code, 'P', reaches the next entry.
    s.keys.add(key::down).add(key::enter).type("8\r");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.X1, 0);
    EXPECT_EQ(capcode_get(s.st.old_12, 1), 8u);
    // The range message accounts for one tone, the leftover scan code for the other. The 8 stored
    // above shows that the scan code did not get into the number.
    EXPECT_EQ(s.speaker.error_tones(), 2u);
}

// The hexadecimal echo stands only until the redraw, so the edit runs on its own here.
struct EchoCase {
    const char* typed;
    // The echo begins right after the typed digits, which start at column 16: seven digits lead to
    // column 23, one digit to 17.
    int echo_col;
    const char* echo;
    std::array<std::uint8_t, 3> word;
};

TEST(CapcodeNumber, StoresWordAndEchoesItInHex) {
    // The number sits above three flag bits, so it shows times 8: 2097151 gives fffff8 and 8 gives
    // 40. The stored words end in FE and 46 because the flag bits of the starting image, 6, stay
    // in them; the echo leaves them out.
    const EchoCase cases[] = {
        {"2097151", 23, "  fffff8 ", {0xFF, 0xFF, 0xFE}},
        {"8\r", 17, "      40 ", {0x00, 0x00, 0x46}},
    };
    for (const EchoCase& ec : cases) {
        SCOPED_TRACE(ec.typed);
        Scenario s;
        s.keys.type(ec.typed);
        capcode_edit(s.sys, 1);
        EXPECT_EQ(s.text(ec.echo_col, 4, 9), ec.echo);
        // The three bytes of a capcode's word lie 8 apart, at 16, 24 and 32 for capcode 1.
        EXPECT_EQ(s.st.old_12[16], ec.word[0]);
        EXPECT_EQ(s.st.old_12[24], ec.word[1]);
        EXPECT_EQ(s.st.old_12[32], ec.word[2]);
    }
}

TEST(CapcodeNumber, NewNumberKeepsFlagBits) {
    Scenario s;
    s.st.old_12[33] = 0x05;  // capcode 2 OFF, the other two flag bits set
    at_item(s.login(), 2, number).keys.add(key::enter).type("1234567");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(capcode_get(s.st.old_12, 2), 1234567u);
    // The mask takes the three flag bits that share the last byte with the low end of the number.
    EXPECT_EQ(s.st.old_12[33] & 0x07, 0x05);
    EXPECT_EQ(s.text(55, 4, 7), "1234567");
    EXPECT_EQ(s.text(64, 4, 3), "OFF");
}

TEST(CapcodeNumber, SameCapcode2NumberStillResetsM1) {
    Scenario s;
    s.st.m1 = 3;
    // Typing the stored number again changes no capcode, so a reset of m1 can only come from the
    // entry being accepted.
    const std::string same = std::to_string(capcode_get(s.st.old_12, 2));
    at_item(s.login(), 2, number).keys.add(key::enter).type(same + "\r");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.m1, 0);
}

TEST(CapcodeHelp, NumberHelpOfCapcode2WithPlainF2Hint) {
    Scenario s;
    // No key follows the walk: the help belongs to the cell under the cursor and shows without
    // Enter.
    at_item(s.login(), 2, number);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(9, 18, 62), help_row("     [ 2nd Capcode(address) input  ]"));
    EXPECT_EQ(s.text(9, 19, 62),
              help_row("   1. Press ENTER ,You can change 2nd Capcode(address)."));
    EXPECT_EQ(s.text(9, 20, 62), help_row(""));
    EXPECT_EQ(s.text(9, 21, 62), help_row("   2. Please input Capcode 2 ( 7 Dec digit )."));
    // Read over 61 cells, columns 9 to 69, the same two ends whose attributes are checked below.
    EXPECT_EQ(s.text(9, 22, 61),
              padded("   2. Press [F2] to change Capcode 2 Increase :(ON/OFF).", 61));
    // Plain output: the hint keeps the blue of the cleared screen.
    EXPECT_EQ(s.attr(9, 21), 0x0E);
    EXPECT_EQ(s.attr(9, 22), 0x1F);
    EXPECT_EQ(s.attr(69, 22), 0x1F);
    // After the help is drawn the cursor is back on the first cell of capcode 2's number.
    EXPECT_EQ(s.console.col(), 55);
    EXPECT_EQ(s.console.row(), 4);
}

TEST(CapcodeHelp, OrdinalsAndTheCapcode3EnableLine) {
    struct HelpCase {
        int capcode;
        Kind kind;
        int row;
        const char* text;
    };
    // Capcode 3 has "enter" in small letters where capcode 5 has capitals, and row 22 is blank for
    // capcode 4, which has no increase key. The cases hold the texts to these differences.
    const HelpCase cases[] = {
        {1, number, 20, "      Please input Capcode 1 ( 7 Dec digit )."},
        {1, number, 22, "   2. Press [F1] to change Capcode 1 Increase :(ON/OFF)."},
        {4, number, 21, "   2. Please input Capcode 4 ( 7 Dec digit )."},
        {4, number, 22, ""},
        {3, enable, 19, " Press enter ,You can change 3rd Capcode(address) enable."},
        {5, enable, 19, " Press ENTER ,You can change 5th Capcode(address) enable."},
        {5, display, 18, "     [ Message Display for 5th Capcode(address) ]"},
        {6, type, 18, "     [ Message Type for 6th Capcode(address) ]"},
        {6, type, 21, "   M : Mail drop message for current Capcode."},
    };
    for (const HelpCase& hc : cases) {
        SCOPED_TRACE(hc.text);
        Scenario s;
        at_item(s.login(), hc.capcode, hc.kind);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.text(9, hc.row, 62), help_row(hc.text));
    }
}

TEST(CapcodeEnable, EnterTogglesAndTwiceRestores) {
    // Capcode 3 starts OFF.
    for (int presses = 1; presses <= 2; ++presses) {
        Scenario s;
        at_item(s.login(), 3, enable);
        for (int i = 0; i < presses; ++i) s.keys.add(key::enter);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(capcode_enabled(s.st.old_12, 3), presses == 1);
        EXPECT_EQ(s.text(24, 5, 3), presses == 1 ? "ON " : "OFF");
        // Setting bit 0x02 on both sides takes the enable bit out of the comparison; all other
        // bits must equal those of a newly made State, whether the item was toggled once or twice.
        EXPECT_EQ(capcode_word(s.st.old_12, 3) | 0x02,
                  capcode_word(State(0x7095).old_12, 3) | 0x02);
    }
}

// The length of stored sets how many positions a case prepares and checks: four for capcodes 1 to
// 3, one for 4 to 6, which have a single code.
struct ChoiceCase {
    const char* name;
    int capcode;
    Kind kind;
    std::vector<std::uint16_t> keys;
    std::vector<unsigned> stored;  // display code or type bit of each position
    std::size_t error_tones;
};

std::vector<std::uint16_t> chars(std::string_view text) {
    std::vector<std::uint16_t> out;
    for (char c : text) out.push_back(key_of(c));
    return out;
}

// Joins typed letters and cursor or function keys into one script, in the order given.
std::vector<std::uint16_t> keys(std::initializer_list<std::vector<std::uint16_t>> parts) {
    std::vector<std::uint16_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

constexpr std::uint16_t page_up = 0x4900;
constexpr std::uint16_t f7 = 0x4100;

TEST(CapcodeChoice, DisplayAndTypeLetters) {
    const ChoiceCase cases[] = {
        {"display in lower case", 1, display, chars("aipn"), {0x2, 0xC, 0x1, 0x0}, 0},
        {"display capitals", 2, display, chars("NAIP"), {0x0, 0x2, 0xC, 0x1}, 0},
        {"display refuses other letters", 3, display, chars("xa1Mnnn"), {0x2, 0x0, 0x0, 0x0}, 3},
        {"down arrow counts as P", 1, display, keys({{key::down}, chars("nnn")}), {1, 0, 0, 0}, 1},
        {"page up counts as I", 1, display, keys({{page_up}, chars("nnn")}), {0xC, 0, 0, 0}, 1},
        {"F7 counts as A", 1, display, keys({chars("n"), {f7}, chars("nn")}), {0, 0x2, 0, 0}, 1},
        {"single display code", 4, display, chars("i"), {0xC}, 0},
        {"single display code low nibble", 5, display, chars("p"), {0x1}, 0},
        {"type letters", 1, type, chars("mPpM"), {1, 0, 0, 1}, 0},
        {"type refuses others", 2, type, chars("amnPPM"), {1, 0, 0, 1}, 2},
        {"right arrow counts as M", 3, type, keys({{key::right}, chars("ppp")}), {1, 0, 0, 0}, 1},
        {"down arrow counts as P", 3, type, keys({chars("mmm"), {key::down}}), {1, 1, 1, 0}, 1},
        {"single type bit", 6, type, chars("m"), {1}, 0},
    };
    for (const ChoiceCase& cc : cases) {
        SCOPED_TRACE(cc.name);
        Scenario s;
        at_item(s.login(), cc.capcode, cc.kind).keys.add(key::enter);
        // Every position starts on another choice, so that each store shows.
        for (int p = 1; p <= static_cast<int>(cc.stored.size()); ++p) {
            const unsigned v = cc.stored[static_cast<std::size_t>(p - 1)];
            if (cc.kind == display)
                disp_code_set(s.st.old_12, cc.capcode, p, v == 0x2 ? 0x0 : 0x2);
            else
                mail_bit_set(s.st.old_12, cc.capcode, p, v ^ 1u);
        }
        for (std::uint16_t k : cc.keys) s.keys.add(k);
        // Taken after the positions are prepared but before run, which plays the login as well.
        const Image before = s.st.old_12;
        EXPECT_EQ(s.run(), -1);
        for (int p = 1; p <= static_cast<int>(cc.stored.size()); ++p) {
            const unsigned got = cc.kind == display ? disp_code_get(s.st.old_12, cc.capcode, p)
                                                    : mail_bit_get(s.st.old_12, cc.capcode, p);
            EXPECT_EQ(got, cc.stored[static_cast<std::size_t>(p - 1)]) << "position " << p;
        }
        EXPECT_EQ(s.speaker.error_tones(), cc.error_tones);
        // Nothing but the item's own codes changed (and the agent code that login copies).
        Image expected = before;
        field_set(expected, field::agent_code, 0x12);
        for (int p = 1; p <= static_cast<int>(cc.stored.size()); ++p) {
            const unsigned v = cc.stored[static_cast<std::size_t>(p - 1)];
            if (cc.kind == display)
                disp_code_set(expected, cc.capcode, p, v);
            else
                mail_bit_set(expected, cc.capcode, p, v);
        }
        // Comparing the whole image also catches a store that spills into a neighbouring position
        // or another capcode.
        EXPECT_EQ(s.st.old_12, expected);
    }
}

TEST(CapcodeChoice, LettersEchoInCapitalsAcrossTheCell) {
    Scenario s;
    s.st.X1 = 0;
    s.keys.type("aipn");
    // The edit runs without a redraw, so the test itself puts the cursor on the display cell of
    // capcode 1, which is item 3 counted from 1.
    s.pf.console.go_to(28, 4);
    capcode_edit(s.sys, 3);
    EXPECT_EQ(s.text(28, 4, 4), "AIPN");
    EXPECT_EQ(s.st.cou1, 0x00);
}

TEST(CapcodeChoice, IdeographicChoiceFollowsTheCountryOnRedraw) {
    Scenario s;
    // In the table above i stores 0xC. With country code 0xD and this flag set the same letter
    // ends as 0xD, because drawing the settings normalises the codes first.
    field_set(s.st.old_12, field::country_code, 0xD);
    field_set(s.st.old_12, field::ideo_flag_bit, 1);
    at_item(s.login(), 4, display).keys.add(key::enter).type("i");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(disp_code_get(s.st.old_12, 4, 1), 0xDu);
}

TEST(CapcodeIncrease, F1AndF2OnCapcodeItems) {
    Scenario s;
    // F1 comes once and F2 three times, the last one after a step to the left, so the keys are
    // tried on two different items. An odd number of presses leaves each flag switched over, here
    // to 0, which is ON.
    at_item(s.login(), 2, type).keys.add(key::f1).add(key::f2).add(key::f2);
    s.keys.add(key::left).add(key::f2);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.flagc, 0);
    EXPECT_EQ(s.st.flagm, 0);
    EXPECT_EQ(s.speaker.error_tones(), 0u);
}

}  // namespace
}  // namespace qt::test
