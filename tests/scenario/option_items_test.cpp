// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "get/lines.h"
#include "support/walk.h"

namespace qt::test {
namespace {

// One row sets byte `byte` of old_12 to `start`, and after[n - 1] is what that byte must hold
// after n presses of ENTER. Signal rate, for example, uses bits 5 and 4: 0xDF holds 01 there, and
// the presses give 00, 10, 11 and 00 again, so the starting value can lie outside the loop that
// follows.
struct Cycle {
    const char* name;
    int x, y;  // grid cell of the item
    int byte;
    std::uint8_t start;
    std::vector<std::uint8_t> after;  // the byte after each further ENTER
};

// Whole bytes, so that every bit outside the item's field is seen to stay.
const Cycle cycles[] = {
    {"out of service: rule A", 3, 0, 57, 0xF4, {0xFC, 0xFD, 0xFE, 0xFF, 0xF7, 0xFC}},
    {"signal rate from 1024", 3, 1, 1, 0xDF, {0xCF, 0xEF, 0xFF, 0xCF}},
    {"mail alert", 4, 0, 53, 0xBF, {0xFF, 0xBF}},
    {"power-up logo from 0",
     4,
     1,
     59,
     0xA0,
     {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAF, 0xAD,
      0xAF}},
    {"power-up logo from 14", 4, 1, 59, 0x5E, {0x5F, 0x5D}},
    {"manual write", 5, 0, 57, 0x00, {0x10, 0x00}},
    {"sequential lockout: rule A", 5, 1, 56, 0xF4, {0xFC, 0xFD, 0xFE, 0xFF, 0xF7, 0xFC}},
    {"polarity", 6, 0, 0, 0x5A, {0xDA, 0x5A}},
    {"reminder alert", 6, 1, 56, 0x3F, {0x7F, 0xBF, 0xFF, 0x3F}},
    {"date format", 7, 0, 53, 0xF7, {0xFF, 0xF7}},
    {"country code", 7, 1, 52, 0xA2, {0xA5, 0xA6, 0xA7, 0xA3, 0xA2}},
    {"country code without a name", 7, 1, 52, 0xAD, {0xAD, 0xAD}},
};

// A fresh Scenario runs for each number of presses, so a failure names the first press that goes
// wrong. The whole image is compared, which also catches a write to some other byte.
TEST(OptionItems, EachEnterStepsTheCycle) {
    for (const Cycle& c : cycles) {
        for (std::size_t presses = 1; presses <= c.after.size(); ++presses) {
            SCOPED_TRACE(std::string(c.name) + ", ENTER x" + std::to_string(presses));
            Scenario s;
            s.st.old_12[static_cast<std::size_t>(c.byte)] = c.start;
            Image expected = s.st.old_12;
            expected[58] = 0x12;  // the agent code that login copies
            expected[static_cast<std::size_t>(c.byte)] = c.after[presses - 1];
            walk_to(s.login(), c.x, c.y);
            for (std::size_t i = 0; i < presses; ++i) s.keys.add(key::enter);
            EXPECT_EQ(s.run(), -1);
            EXPECT_EQ(s.st.old_12, expected);
            EXPECT_EQ(s.speaker.error_tones(), 0u);
        }
    }
}

// Checks the screen, not the image: after the last ENTER the item's own cells must already show
// the new value.
TEST(OptionItems, RedrawShowsTheNewValue) {
    struct Shown {
        int x, y, enters, col, row;
        const char* text;
    };
    // The length of `text` sets how many cells are compared, so the blank in "2400 " also checks
    // the cell after the digits. Country code returns to RUSSIA on the fifth press, matching the
    // five-step loop 2, 5, 6, 7, 3 in the cycle table.
    const Shown cases[] = {
        {3, 0, 1, 28, 7, "10 MIN."},   // from 5 minutes
        {3, 1, 1, 68, 7, "2400 "},     // from 1200
        {4, 1, 1, 68, 8, "DISABLE"},   // from KESTRA
        {7, 1, 1, 68, 11, "ENGLISH"},  // from RUSSIA
        {7, 1, 2, 68, 11, "SPANISH"}, {7, 1, 4, 68, 11, "PORTUGESE"}, {7, 1, 5, 68, 11, "RUSSIA"},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.text);
        Scenario s;
        walk_to(s.login(), c.x, c.y);
        for (int i = 0; i < c.enters; ++i) s.keys.add(key::enter);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.text(c.col, c.row, static_cast<int>(std::string(c.text).size())), c.text);
    }
}

// UP on an option item must move from column 3 to column 2 of the grid and change no setting; only
// byte 58 differs, through login.
TEST(OptionItems, OtherKeysGoToTheRowHandler) {
    Scenario s;
    walk_to(s.login(), 3, 0).keys.add(key::up);
    Image expected = s.st.old_12;
    expected[58] = 0x12;
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.X1, 2);
    EXPECT_EQ(s.st.Y1, 0);
    EXPECT_EQ(s.st.old_12, expected);
}

// Moving onto an item is enough to bring up its help; no ENTER is sent.
TEST(OptionHelp, LinesAndTheTabCell) {
    struct HelpCase {
        int x, y, row;
        const char* text;
    };
    // The empty text expects a blank row. In the frequency line the tab counts as one character,
    // so it must take one screen cell and not jump to a tab stop.
    const HelpCase cases[] = {
        {3, 0, 21, " /Disable) minutes ."},
        {5, 1, 22, " /120/240 seconds) ."},
        {7, 1, 22, " /'PORTUGUESE/RUSSIA') ."},
        {8, 0, 18, "         [   Password Code Of Pager ]"},
        {9, 0, 20, "   Press ENTER to change the frequency\t."},
        {9, 1, 19, ""},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.text);
        Scenario s;
        walk_to(s.login(), c.x, c.y);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.text(9, c.row, 62), padded(c.text, 62));
        // The help field covers columns 9 to 70, so this checks the colour of its last cell,
        // beyond the end of the words.
        EXPECT_EQ(s.attr(70, c.row), 0x0E);
    }
}

// The four characters are hex digits, packed two to a byte with the first in the high half.
TEST(PagerPassword, DigitsPackIntoBytes60And61) {
    struct PinCase {
        const char* typed;
        std::uint8_t b60, b61;
        const char* shown;  // agent code, then the four digits
    };
    // A shorter entry needs the \r to end it and is filled with zeros from the left: "42" becomes
    // 0042, hence 0x00 and 0x42. Small letters are accepted and shown as capitals.
    const PinCase cases[] = {
        {"1234", 0x12, 0x34, "121234"},
        {"42\r", 0x00, 0x42, "120042"},
        {"aB0f", 0xAB, 0x0F, "12AB0F"},
        {"\r", 0x00, 0x00, "120000"},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Scenario s;
        walk_to(s.login(), 8, 0).keys.add(key::enter).type(c.typed);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.st.old_12[60], c.b60);
        EXPECT_EQ(s.st.old_12[61], c.b61);
        EXPECT_EQ(s.text(28, 12, 6), c.shown);
    }
}

// The fields ending in _before are put in the image ahead of login; the others are what bytes 9
// and 11 to 13 must hold after the entry.
struct FrequencyCase {
    const char* typed;
    int band;
    std::uint8_t ref_div_before, b11_before;
    std::uint8_t ref_div, b11, b12, b13;
    const char* shown;  // the redraw's frequency, or empty
};

// The typed number counts units of 100 Hz. N is (frequency - 21400000) / step, rounded down, where
// the step is 100000 / ref_div in band 2 and 150000 / ref_div in band 3. For "1539125" ref_div
// becomes 16, the step 6250, and 132512500 / 6250 = 21202 = 0x052D2, spread over bytes 11 to 13.
TEST(FrequencyEntry, RefDivAndDivideNumber) {
    // The step itself is rounded down too: ref_div 0x18 in band 2 gives 4166, so 462 MHz yields N
    // = 105760 and reads back as 461996160Hz. A frequency on both the 12.5 kHz and the 10 kHz
    // raster, such as 4620000 or 2000000, takes the 12.5 kHz divider.
    const FrequencyCase cases[] = {
        {"1539125", 2, 0x14, 0x00, 0x10, 0x00, 0x52, 0xD2, "153912500Hz"},
        {"4620000", 3, 0x18, 0x00, 0x18, 0x01, 0x13, 0x60, "462000000Hz"},
        {"4620000", 2, 0x14, 0x00, 0x18, 0x01, 0x9D, 0x20, "461996160Hz"},
        // On neither raster: ref_div stays.
        {"1530064", 2, 0x14, 0x00, 0x14, 0x00, 0x66, 0xD1, ""},
        {"1530064", 2, 0x10, 0x00, 0x10, 0x00, 0x52, 0x41, ""},
        // The 10 kHz raster in both ranges.
        {"1530100", 2, 0x10, 0x00, 0x14, 0x00, 0x66, 0xD2, "153010000Hz"},
        {"4500100", 3, 0x18, 0x00, 0x14, 0x00, 0xDF, 0x3C, "450010000Hz"},
        // Only 1000000..1999999 count as the low range.
        {"1999875", 2, 0x14, 0x00, 0x10, 0x00, 0x6F, 0x9E, "199987500Hz"},
        {"2000000", 2, 0x14, 0x00, 0x18, 0x00, 0xA7, 0x76, ""},
        // Below the intermediate frequency the subtraction wraps; bits 19..0 are kept.
        {"462\r", 2, 0x14, 0x00, 0x14, 0x0D, 0x0A, 0xC2, ""},
        // The top nibble of byte 11 is cleared.
        {"1539125", 2, 0x14, 0xF1, 0x10, 0x00, 0x52, 0xD2, "153912500Hz"},
    };
    for (const FrequencyCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " band " + std::to_string(c.band));
        Scenario s;
        s.st.old_12[9] = c.ref_div_before;
        s.st.old_12[11] = c.b11_before;
        // Login sets band 2; the band item switches to 3 (with its default ref_div 0x18).
        if (c.band == 3)
            walk_to(s.login(), 9, 1).keys.add(key::enter).add(key::left);
        else
            walk_to(s.login(), 9, 0);
        // ENTER opens the entry on the frequency item. Seven digits complete it, while the shorter
        // "462" brings its own \r.
        s.keys.add(key::enter).type(c.typed);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.st.old_12[9], c.ref_div);
        EXPECT_EQ(s.st.old_12[11], c.b11);
        EXPECT_EQ(s.st.old_12[12], c.b12);
        EXPECT_EQ(s.st.old_12[13], c.b13);
        if (*c.shown != '\0') {
            EXPECT_EQ(s.text(28, 13, 11), c.shown);
        }
        EXPECT_EQ(s.speaker.error_tones(), 0u);
    }
}

// 1530064 lies on neither raster, so the zero in byte 9 is kept and there is no step to divide by.
// The entry must end in one error tone with N as it was.
TEST(FrequencyEntry, RefDivZeroGivesTheErrorToneAndKeepsN) {
    Scenario s;
    s.st.old_12[9] = 0x00;
    walk_to(s.login(), 9, 0).keys.add(key::enter).type("1530064");
    const Image before = s.st.old_12;
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.old_12[9], 0x00);
    // N alone is compared because login changes byte 58, so the images as a whole would differ.
    EXPECT_EQ(synth_n_get(s.st.old_12), synth_n_get(before));
    EXPECT_EQ(s.speaker.error_tones(), 1u);
}

// Here the raster supplies ref_div 0x10, which has to be stored before the division; with the old
// zero still in use there would be no N of 21202.
TEST(FrequencyEntry, RefDivZeroOnARasterTakesTheNewDivider) {
    Scenario s;
    s.st.old_12[9] = 0x00;
    walk_to(s.login(), 9, 0).keys.add(key::enter).type("1539125");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.old_12[9], 0x10);
    EXPECT_EQ(synth_n_get(s.st.old_12), 21202u);
    EXPECT_EQ(s.speaker.error_tones(), 0u);
}

// Each press switches the band and loads that band's default divider and N together, so the
// frequency shown agrees with the bytes.
TEST(BandItem, TwiceFromStartUp) {
    struct Step {
        int band;
        std::uint8_t ref_div, b11, b12, b13;
        const char* frequency;
        const char* range;
    };
    // Entry n - 1 is the state after n presses. For band 3, N = 0x11360 = 70496, and 70496 * 6250
    // + 21400000 = 462000000; for band 2, 0x6B80 = 27520, and 27520 * 5000 + 21400000 = 159000000.
    const Step steps[] = {
        {3, 0x18, 0x01, 0x13, 0x60, "462000000Hz", "450-466"},
        {2, 0x14, 0x00, 0x6B, 0x80, "159000000Hz", "137-174"},
    };
    for (int presses = 1; presses <= 2; ++presses) {
        const Step& want = steps[presses - 1];
        SCOPED_TRACE(want.frequency);
        Scenario s;
        walk_to(s.login(), 9, 1);
        for (int i = 0; i < presses; ++i) s.keys.add(key::enter);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.st.MUTL, want.band);
        EXPECT_EQ(s.st.old_12[9], want.ref_div);
        EXPECT_EQ(s.st.old_12[11], want.b11);
        EXPECT_EQ(s.st.old_12[12], want.b12);
        EXPECT_EQ(s.st.old_12[13], want.b13);
        EXPECT_EQ(s.text(28, 13, 11), want.frequency);
        EXPECT_EQ(s.text(68, 13, 7), want.range);
    }
}

}  // namespace
}  // namespace qt::test
