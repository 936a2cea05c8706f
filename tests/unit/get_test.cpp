// SPDX-License-Identifier: GPL-3.0-or-later
#include "get/get.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qt::test {
namespace {

// Runs the entry fields, the border and the tones on a simulated machine and checks what comes
// back, what stands on the screen and what was played. The tests build their own Scenario, the
// table test one for each row, so no key, cell or tone carries over. Keys go into the queue before
// the call, because a field takes its input from there until Enter or its length ends it.
struct FieldCase {
    const char* name;
    std::string (*field)(System&, int);
    // Refused keys do not count towards it: in "G refused" the G takes neither of the 2 places, or
    // the field would end at '1' and leave Enter in the queue.
    int len;
    std::vector<std::uint16_t> keys;
    std::string text;
    // Counts refusals, not keys: F1 in a hex field gives two, one for the zero low byte and one
    // for 0x3B, the ';'.
    std::size_t error_tones;
};

TEST(EntryField, AcceptsItsClassAndEndsOnEnterOrLength) {
    const FieldCase cases[] = {
        {"enter first", get_h, 2, {key::enter}, "", 0},
        {"hex ends at len", get_h, 2, {key_of('3'), key_of('F')}, "3F", 0},
        {"hex lower case", get_h, 4, {key_of('a'), key_of('b'), key::enter}, "ab", 0},
        {"G refused", get_h, 2, {key_of('G'), key_of('1'), key::enter}, "1", 1},
        {"letter in decimal", get_d, 3, {key_of('x'), key_of('7'), key::enter}, "7", 1},
        {"esc refused", get_c, 3, {key::esc, key_of('~'), key::enter}, "~", 1},
        // A function key: its 0 is refused, then its scan code counts as a character.
        {"F7 is A in hex", get_h, 2, {0x4100, key::enter}, "A", 1},
        {"F10 is D in hex", get_h, 2, {key::f10, key::enter}, "D", 1},
        {"F1 is ; refused in hex", get_h, 2, {key::f1, key::enter}, "", 2},
        {"F1 is ; in chars", get_c, 2, {key::f1, key::enter}, ";", 1},
        {"backspace on empty", get_d, 2, {key::backspace, key_of('5'), key::enter}, "5", 0},
        {"backspace drops",
         get_d,
         3,
         {key_of('1'), key_of('2'), key::backspace, key::enter},
         "1",
         0},
        {"code above 0x7F", get_c, 2, {0x00E9, key::enter}, "", 1},
    };
    for (const FieldCase& c : cases) {
        Scenario s;
        for (auto k : c.keys) s.keys.add(k);
        s.console.go_to(10, 5);
        EXPECT_EQ(c.field(s.sys, c.len), c.text) << c.name;
        EXPECT_EQ(s.speaker.error_tones(), c.error_tones) << c.name;
        // An Enter that ends a field is used up, and a field that is full ends without waiting for
        // one.
        EXPECT_EQ(s.keys.left(), 0u) << c.name;
    }
}

TEST(EntryField, EchoIsPlainAndBackspaceBlankTakesTheAttribute) {
    Scenario s;
    s.console.set_attr(0x1F);
    s.console.clear();
    // Changed after the clear, so that 0x1F marks cells left as they were and 0x0E marks what was
    // written with the current attribute.
    s.console.set_attr(0x0E);
    s.keys.type("12\b\r");
    s.console.go_to(10, 5);
    EXPECT_EQ(get_d(s.sys, 7), "1");
    EXPECT_EQ(s.text(10, 5, 3), "1  ");
    EXPECT_EQ(s.attr(10, 5), 0x1F);  // echo keeps the cell's attribute
    EXPECT_EQ(s.attr(11, 5), 0x0E);  // the blank of BACKSPACE takes the current one
    // '1' stands in column 10; the erased '2' stood in 11, and the cursor is back on it.
    EXPECT_EQ(s.console.col(), 11);
    EXPECT_EQ(s.console.row(), 5);
}

TEST(EntryField, ConversionsAndTheirLimits) {
    Scenario s;
    // Two empty fields give 0. The seven digits fill the third without Enter, and their leading
    // zeros do not make the number octal.
    s.keys.type("\r\r0000008");
    EXPECT_EQ(get_keyd(s.sys, 7), 0u);
    EXPECT_EQ(get_keyh(s.sys, 2), 0u);
    EXPECT_EQ(get_keyd(s.sys, 7), 8u);
    s.keys.type("fFfFfFfF12");
    EXPECT_EQ(get_keyh(s.sys, 20), 0xFFFFFFFFu);  // at most eight digits
    EXPECT_EQ(s.keys.left(), 2u);
}

TEST(EntryField, SecretFieldEchoesStars) {
    Scenario s;
    s.keys.type("a1");
    s.console.go_to(41, 10);
    EXPECT_EQ(get_keyh_secret(s.sys, 2), 0xA1u);
    EXPECT_EQ(s.text(41, 10, 2), "**");
}

TEST(Border, FramesAndSingleLines) {
    Scenario s;
    s.console.set_attr(0x07);
    s.console.clear();
    // The order is left column, right column, top row, bottom row, as the corners below show.
    draw_border(s.sys, 1, 80, 3, 24);
    EXPECT_EQ(s.console.attr(), 0x1F);
    EXPECT_EQ(s.console.cell(1, 3).ch, 0xDA);
    EXPECT_EQ(s.console.cell(80, 3).ch, 0xBF);
    EXPECT_EQ(s.console.cell(1, 24).ch, 0xC0);
    EXPECT_EQ(s.console.cell(80, 24).ch, 0xD9);
    EXPECT_EQ(s.console.cell(40, 3).ch, 0xC4);
    EXPECT_EQ(s.console.cell(1, 10).ch, 0xB3);
    EXPECT_EQ(s.console.cell(2, 10).ch, ' ');
    EXPECT_EQ(s.attr(1, 3), 0x07);  // frames are plain output

    draw_border(s.sys, 1, 80, 16, 16);
    EXPECT_EQ(s.console.cell(1, 16).ch, 0xC0);  // bottom corners come last
    EXPECT_EQ(s.console.cell(80, 16).ch, 0xD9);
    EXPECT_EQ(s.console.cell(2, 16).ch, 0xC4);
}

TEST(Tones, ErrorAndCompletion) {
    Scenario s;
    err_sound(s.sys);
    r_sound(s.sys);
    using P = std::pair<unsigned, unsigned>;
    EXPECT_EQ(s.speaker.played(), (std::vector<P>{{1000, 200}, {1000, 200}, {350, 100}}));
    // Four waits for three tones: 300 is the silence after the first tone, the others are the tone
    // lengths.
    EXPECT_EQ(s.clock.waits_ms, (std::vector<unsigned>{200, 300, 200, 100}));
    // A frequency of 0 ends the sound; played() leaves it out.
    EXPECT_EQ(s.speaker.tones.back().hz, 0u);
}

}  // namespace
}  // namespace qt::test
