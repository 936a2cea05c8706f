// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/settings_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/picture.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// Puts a pager state in place, draws the settings screen from it and compares the console's text,
// colours and cursor with stored pictures or literal strings. Some tests call the drawing
// directly; the others log in and run the whole program on scripted keys, which returns -1 when
// the script runs out. The state must be changed before the draw or run, since the screen is built
// from it and the draw itself rewrites some display codes in the image. Each case gets a fresh
// Scenario, so no setting, wait or tone carries over from the case before.
const std::filesystem::path fixtures = QTPROG_FIXTURES;

// One draw as the main loop makes it: a screen cleared in 0x1F, then the settings screen.
void draw(Scenario& s) {
    // The attribute comes before the clear so that blank cells take 0x1F too; expectations such as
    // the white gap between two letter groups count on it.
    s.console.set_attr(0x1F);
    s.console.clear();
    disp_menu(s.sys);
}

TEST(SettingsScreen, StartScreenMatchesPicture) {
    Scenario s;
    s.login();
    // No keys follow the login, so the run ends with -1 at the first key the editor asks for,
    // leaving the untouched start screen.
    ASSERT_EQ(s.run(), -1);
    // Rows 1 to 24 are the settings screen's; the bottom row is the batch line's.
    Picture screen = load_picture(fixtures / "settings_screen_start.txt");
    // Characters and attributes lose their last row together, so the picture keeps the same number
    // of rows in both.
    screen.chars.pop_back();
    screen.attrs.pop_back();
    EXPECT_EQ(picture_differences(s.console, screen), "");
    EXPECT_EQ(s.text(1, 25, 27), " 0 done 0 failed 0 refused ");
    // The help picture is only a part of the screen, so it is compared from column 9, row 18.
    EXPECT_EQ(
        picture_differences(s.console, load_picture(fixtures / "help_capcode1_number.txt"), 9, 18),
        "");
    // Column 16 of row 4 is where the digits of capcode 1 begin, so the editor starts on that
    // number.
    EXPECT_EQ(s.console.col(), 16);
    EXPECT_EQ(s.console.row(), 4);
    EXPECT_EQ(s.console.attr(), 0x0E);
}

// One change to the start state and what must then stand at col, row, both counted from 1. The
// length of text sets how many cells are read, so trailing blanks in it, as in "512 ", check that
// nothing is left behind the value. The attributes go with the cells from the first one on.
struct Variation {
    const char* name;
    std::function<void(State&)> set;
    int col, row;
    std::string text;
    std::vector<std::uint8_t> attrs;  // of the text's cells; empty: not checked
};

void set_country(State& st, unsigned code) { field_set(st.old_12, field::country_code, code); }
// The setter runs only later, in the test's loop, so it holds copies of f and value; references
// would dangle by then.
std::function<void(State&)> set(Field f, unsigned value) {
    return [=](State& st) { field_set(st.old_12, f, value); };
}
// The band is kept in the state, the divider and N in the image, and the shown frequency depends
// on all three. The expected values fit N * (100000 / ref_div) + 21400000 in band 2, with 150000
// in place of 100000 in band 3: N 20000 with divider 16 gives 20000 * 6250 + 21400000 = 146400000.
void set_frequency(State& st, int band, std::uint8_t ref_div, std::uint32_t n) {
    st.MUTL = static_cast<std::int16_t>(band);
    st.old_12[field::ref_div.byte] = ref_div;
    synth_n_set(st.old_12, n);
}

TEST(SettingsScreen, Variations) {
    // Several texts run on past their value on purpose. 104879000000Hz fills columns 28 to 41
    // exactly, and the FREQUENCE after it shows that the longest value leaves the next label
    // whole.
    const std::vector<Variation> cases = {
        {"ref_div 0 shows an unknown frequency",
         [](State& st) { st.old_12[9] = 0; },
         28,
         13,
         "?????????Hz",
         {}},
        {"frequency beyond 32 bits shows its true value",
         [](State& st) { set_frequency(st, 2, 0x01, 0x100000); },
         28,
         13,
         "104879000000HzFREQUENCE",
         {}},
        {"band 3 default",
         [](State& st) { set_frequency(st, 3, 0x18, 70496); },
         28,
         13,
         "462000000Hz",
         {}},
        {"band 3 range",
         [](State& st) { set_frequency(st, 3, 0x18, 70496); },
         68,
         13,
         "450-466",
         {}},
        {"band 3 with N's middle byte above 0x7F",
         [](State& st) { set_frequency(st, 3, 0x14, 57148); },
         28,
         13,
         "450010000Hz",
         {}},
        {"band 2 with ref_div 0x10",
         [](State& st) { set_frequency(st, 2, 0x10, 20000); },
         28,
         13,
         "146400000Hz",
         {}},
        {"country without a name", [](State& st) { set_country(st, 0xD); }, 68, 11, " d ", {}},
        {"Russian leaves the band range yellow", [](State&) {}, 68, 13, "137-174",
         std::vector<std::uint8_t>(7, 0x1E)},
        {"other countries leave the band range white", [](State& st) { set_country(st, 2); }, 68,
         13, "137-174", std::vector<std::uint8_t>(7, 0x1F)},
        {"English", [](State& st) { set_country(st, 2); }, 68, 11, "ENGLISH    ", {}},
        {"Portuguese", [](State& st) { set_country(st, 7); }, 68, 11, "PORTUGESE  ", {}},
        {"agent code below 0x10 keeps its zero",
         [](State& st) { st.old_12[58] = 0x05; },
         28,
         12,
         "057095",
         {}},
        {"pager password digits A to F",
         [](State& st) {
             // The field shows bytes 58, 60 and 61 as two hex digits each: 0x12 from the loop
             // below, then AB and 0C with its zero kept.
             st.old_12[60] = 0xAB;
             st.old_12[61] = 0x0C;
         },
         28,
         12,
         "12AB0C",
         {}},
        {"capcode 4 numeric, personal",
         [](State& st) {
             // Only position 1 is set, yet all four cells change: this capcode shows one code four
             // times, the first letter white and its repeats yellow.
             disp_code_set(st.old_12, 4, 1, 0x0);
             mail_bit_set(st.old_12, 4, 1, 0);
         },
         68,
         5,
         "NNNN PPPP",
         {0x1F, 0x1E, 0x1E, 0x1E, 0x1F, 0x1F, 0x1E, 0x1E, 0x1E}},
        {"capcode 5 PRC numeric",
         [](State& st) { disp_code_set(st.old_12, 5, 1, 0x1); },
         28,
         6,
         "PPPP  MMMM",
         {0x1F, 0x1E, 0x1E, 0x1E, 0x1F, 0x1F, 0x1F, 0x1E, 0x1E, 0x1E}},
        {"capcode 6 ideographic",
         [](State& st) { disp_code_set(st.old_12, 6, 1, 0xC); },
         68,
         6,
         "IIII",
         {}},
        {"capcode 1 codes by position",
         [](State& st) {
             // Each nibble is one position, high nibble first: 0, 1, 2, 7 show as N, P, A, I. The
             // low nibble of byte 49 holds the four types from its top bit down, so 0101 reads P,
             // M, P, M.
             st.old_12[40] = 0x01;
             st.old_12[41] = 0x27;
             st.old_12[49] = 0x25;  // capcode 1 types 0101, capcode 6 display 2
         },
         28,
         4,
         "NPAI  PMPM",
         {}},
        {"capcode off",
         [](State& st) { capcode_toggle_enable(st.old_12, 1); },
         16,
         4,
         "1234567 OFF",
         {}},
        {"largest capcode",
         [](State& st) { capcode_set(st.old_12, 2, capcode_max); },
         42,
         4,
         "Capcode #2 - 2097151  ON",
         {}},
        {"capcode 1 increase on",
         [](State& st) { st.flagc = 0; },
         11,
         2,
         "Capcode#1 Increase:ON ",
         {}},
        {"capcode 2 increase on",
         [](State& st) { st.flagm = 0; },
         56,
         2,
         "Capcode#2 Increase:ON ",
         {}},
        {"out of service off", set(field::oos_bit, 0), 28, 7, "DISABLE", {}},
        {"out of service 1 minute", set(field::oos_code, 0), 28, 7, "1 MIN.", {}},
        {"out of service 10 minutes", set(field::oos_code, 3), 28, 7, "10 MIN.", {}},
        {"rate 512", set(field::rate_code, 0), 68, 7, "512 ", {}},
        {"rate 2400", set(field::rate_code, 3), 68, 7, "2400", {}},
        {"mail alert off", set(field::mail_alert_bit, 0), 28, 8, "DISABLE", {}},
        {"logo 0", set(field::logo_code, 0), 57, 8, "         - KORU NET", {}},
        {"logo 11",
         set(field::logo_code, 11),
         57,
         8,
         "[CHINESE]- NORTHWAVE",
         {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1F}},
        {"logo 12", set(field::logo_code, 12), 57, 8, "[CHINESE]- OTTER ", {}},
        {"logo 14", set(field::logo_code, 14), 57, 8, "[CHINESE]- MIRA KESTRA", {}},
        {"logo 15", set(field::logo_code, 15), 57, 8, "         - DISABLE ", {}},
        {"manual write off", set(field::manual_write_off_bit, 1), 28, 9, "OFF", {}},
        {"lockout 30 seconds", set(field::seq_lock_bit, 1), 68, 9, "30 seconds", {}},
        {"lockout 240 seconds",
         [](State& st) {
             // The bit alone shows 30 seconds, as the case before has it; code 3 makes it 240.
             field_set(st.old_12, field::seq_lock_bit, 1);
             field_set(st.old_12, field::seq_lock_code, 3);
         },
         68,
         9,
         "240 seconds",
         {}},
        {"polarity inverted", set(field::polarity_bit, 1), 28, 10, "INVERTED", {}},
        {"reminder off", set(field::reminder_code, 0), 68, 10, "DISABLE", {}},
        {"reminder 1 hour", set(field::reminder_code, 3), 68, 10, "1 HOUR", {}},
        {"month first", set(field::date_mdy_bit, 1), 28, 11, "MM-DD-YY", {}},
    };
    for (const Variation& v : cases) {
        SCOPED_TRACE(v.name);
        Scenario s;
        // Set before the case's own change, so that a case can still replace the agent code, as
        // the one with 0x05 does.
        s.st.old_12[58] = 0x12;
        v.set(s.st);
        draw(s);
        EXPECT_EQ(s.text(v.col, v.row, static_cast<int>(v.text.size())), v.text);
        for (std::size_t i = 0; i < v.attrs.size(); ++i)
            EXPECT_EQ(s.attr(v.col + static_cast<int>(i), v.row), v.attrs[i]) << "cell " << i;
    }
}

// Country and flag form the condition; the b bytes are the image before the draw, the want bytes
// the same ones after it.
struct Normalisation {
    std::uint8_t country, ideo;
    std::uint8_t b40, b48, b49;
    std::uint8_t want40, want48, want49;
    const char* shown;  // capcode 1 positions 1 and 2
};

// Display codes 0xC and 0xD follow the ideographic condition on every draw; others stay.
TEST(SettingsScreen, DrawNormalisesIdeographicCodes) {
    // The condition holds only for country 0xD with flag 1: codes 0xC and 0xD then both become
    // 0xD, otherwise both become 0xC. So 0xC2 turns into 0xD2, its 2 untouched, and with flag 0
    // 0xCD turns into 0xCC. In byte 49 only the high nibble is a display code, which is why 0xD5
    // becomes 0xC5.
    const Normalisation cases[] = {
        {3, 0, 0xC0, 0x7C, 0x20, 0xC0, 0x7C, 0x20, "IN"},
        {0xD, 1, 0xC0, 0x7C, 0x20, 0xD0, 0x7D, 0x20, "IN"},
        {0xD, 0, 0xDD, 0xCD, 0xD5, 0xCC, 0xCC, 0xC5, "II"},
        {3, 1, 0xDD, 0xDC, 0xD0, 0xCC, 0xCC, 0xC0, "II"},
        {0xD, 1, 0xC2, 0xCC, 0xC0, 0xD2, 0xDD, 0xD0, "IA"},
        {0xD, 1, 0x7E, 0x7E, 0xE0, 0x7E, 0x7E, 0xE0, "II"},
    };
    for (const Normalisation& c : cases) {
        // The int{} conversions matter: a std::uint8_t would be streamed as a character, not a
        // number.
        SCOPED_TRACE(::testing::Message() << "byte 40 0x" << std::hex << int{c.b40} << " country 0x"
                                          << int{c.country} << " flag " << int{c.ideo});
        Scenario s;
        field_set(s.st.old_12, field::country_code, c.country);
        field_set(s.st.old_12, field::ideo_flag_bit, c.ideo);
        s.st.old_12[40] = c.b40;
        s.st.old_12[48] = c.b48;
        s.st.old_12[49] = c.b49;
        draw(s);
        EXPECT_EQ(s.st.old_12[40], c.want40);
        EXPECT_EQ(s.st.old_12[48], c.want48);
        EXPECT_EQ(s.st.old_12[49], c.want49);
        EXPECT_EQ(s.text(28, 4, 2), c.shown);
        EXPECT_EQ(s.text(68, 5, 4), "IIII");  // capcode 4: 0xC, 0xD and 0x7 all show I
    }
}

// Picks out the waits of exactly ms milliseconds, so a test can count one kind of pause whatever
// else the program waited for.
std::vector<unsigned> waits_of(const Scenario& s, unsigned ms) {
    std::vector<unsigned> out;
    for (unsigned w : s.clock.waits_ms)
        if (w == ms) out.push_back(w);
    return out;
}

// The notice covers columns 9 to 70 of rows 18 to 22, with its text indented by 16. The text may
// have at most 46 characters: beyond that the unsigned 46 - size wraps around to a huge padding
// length.
void expect_notice(const Scenario& s, std::string_view text) {
    const std::string blank(62, ' ');
    EXPECT_EQ(s.text(9, 18, 62),
              std::string(16, ' ') + std::string(text) + std::string(46 - text.size(), ' '));
    EXPECT_EQ(s.text(9, 19, 62), blank);
    EXPECT_EQ(s.text(9, 20, 62),
              std::string(16, ' ') + "Press any  key  to continue ..." + std::string(15, ' '));
    EXPECT_EQ(s.text(9, 21, 62), blank);
    EXPECT_EQ(s.text(9, 22, 62), blank);
    // ASSERT stops at the first wrong cell, so a wrong colour does not report all 310; it leaves
    // only this helper, and the calling test goes on.
    for (int row = 18; row <= 22; ++row)
        for (int col = 9; col <= 70; ++col) ASSERT_EQ(s.attr(col, row), 0x0E) << col << "," << row;
}

TEST(SettingsScreen, ReadNoticeRingsWaitsAndWantsAKey) {
    Scenario s;
    s.st.flag1 = 1;
    s.login();
    ASSERT_EQ(s.run(), -1);  // the script runs out at the notice's key
    expect_notice(s, "Read data is complete   !");
    EXPECT_EQ(s.console.bells(), 1u);
    // An assertion rather than an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(s.clock.waits_ms.empty());
    EXPECT_EQ(s.clock.waits_ms.back(), 1500u);
    // The script ended at the notice's key, so the flag is already cleared by the time that key is
    // asked for.
    EXPECT_EQ(s.st.flag1, 0);
}

// Flag 2 takes the same path as flag 1, with the same pause, but with its own text and no bell.
TEST(SettingsScreen, LoadNoticeWaitsWithoutBell) {
    Scenario s;
    s.st.flag1 = 2;
    s.login();
    ASSERT_EQ(s.run(), -1);
    expect_notice(s, "Read from file is complete  !");
    EXPECT_EQ(s.console.bells(), 0u);
    ASSERT_FALSE(s.clock.waits_ms.empty());
    EXPECT_EQ(s.clock.waits_ms.back(), 1500u);
    EXPECT_EQ(s.st.flag1, 0);
}

// The notice's key is taken and dropped; the next draws show no notice.
TEST(SettingsScreen, NoticeShowsOnce) {
    for (int flag : {1, 2}) {
        SCOPED_TRACE(flag);
        Scenario s;
        s.st.flag1 = static_cast<std::int16_t>(flag);
        s.login();
        // Two keys tell the two readers apart: the notice must use up the x, and the arrow must be
        // left for the editor.
        s.keys.type("x").add(key::right);
        ASSERT_EQ(s.run(), -1);
        EXPECT_EQ(s.st.Y1, 1);                   // the arrow reached the editor
        EXPECT_EQ(s.speaker.error_tones(), 0u);  // the letter did not
        // Counted over the whole run, so a second notice on a later draw would show up as a second
        // pause.
        EXPECT_EQ(waits_of(s, 1500).size(), 1u);
        EXPECT_EQ(s.console.bells(), flag == 1 ? 1u : 0u);
        // The help lines of the item stand where the notice stood.
        EXPECT_EQ(s.screen().find("complete"), std::string::npos);
        EXPECT_EQ(s.screen().find("Press any"), std::string::npos);
    }
}

// A reference divider of 0 has no frequency step: the screen says so and the program goes on.
TEST(SettingsScreen, ZeroReferenceDividerDoesNotStopTheProgram) {
    Scenario s;
    s.st.old_12[9] = 0;
    s.login();
    s.keys.add(key::down).add(key::f10);
    // F10 ends the run with 1; -1 would mean that the keys ran out first. With X1 at 1, the down
    // arrow was handled after the screen had been drawn with the zero divider.
    EXPECT_EQ(s.run(), 1);
    EXPECT_EQ(s.st.X1, 1);
}

}  // namespace
}  // namespace qt::test
