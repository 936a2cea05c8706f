#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screen/settings_screen.h"
#include "support/picture.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

const std::filesystem::path fixtures = QTPROG_FIXTURES;

// One draw as the main loop makes it: a screen cleared in 0x1F, then the settings screen.
void draw(Scenario& s) {
    s.console.set_attr(0x1F);
    s.console.clear();
    disp_menu(s.sys);
}

TEST(SettingsScreen, StartScreenMatchesPicture) {
    Scenario s;
    s.login();
    ASSERT_EQ(s.run(), -1);
    EXPECT_EQ(picture_differences(s.console, load_picture(fixtures / "settings_screen_start.txt")), "");
    EXPECT_EQ(picture_differences(s.console, load_picture(fixtures / "help_capcode1_number.txt"), 9, 18), "");
    EXPECT_EQ(s.console.col(), 16);
    EXPECT_EQ(s.console.row(), 4);
    EXPECT_EQ(s.console.attr(), 0x0E);
}

struct Variation {
    const char* name;
    std::function<void(State&)> set;
    int col, row;
    std::string text;
    std::vector<std::uint8_t> attrs;  // of the text's cells; empty: not checked
};

void set_country(State& st, unsigned code) { field_set(st.old_12, field::country_code, code); }
std::function<void(State&)> set(Field f, unsigned value) {
    return [=](State& st) { field_set(st.old_12, f, value); };
}
void set_frequency(State& st, int band, std::uint8_t ref_div, std::uint32_t n) {
    st.MUTL = static_cast<std::int16_t>(band);
    st.old_12[field::ref_div.byte] = ref_div;
    synth_n_set(st.old_12, n);
}

TEST(SettingsScreen, Variations) {
    const std::vector<Variation> cases = {
        {"ref_div 0 shows an unknown frequency", [](State& st) { st.old_12[9] = 0; }, 28, 13,
         "?????????Hz", {}},
        {"frequency beyond 32 bits shows its true value",
         [](State& st) { set_frequency(st, 2, 0x01, 0x100000); }, 28, 13, "104879000000HzFREQUENCE", {}},
        {"band 3 default", [](State& st) { set_frequency(st, 3, 0x18, 70496); }, 28, 13,
         "462000000Hz", {}},
        {"band 3 range", [](State& st) { set_frequency(st, 3, 0x18, 70496); }, 68, 13, "450-466", {}},
        {"band 3 with N's middle byte above 0x7F",
         [](State& st) { set_frequency(st, 3, 0x14, 57148); }, 28, 13, "450010000Hz", {}},
        {"band 2 with ref_div 0x10", [](State& st) { set_frequency(st, 2, 0x10, 20000); }, 28, 13,
         "146400000Hz", {}},
        {"country without a name", [](State& st) { set_country(st, 0xD); }, 68, 11, " d ", {}},
        {"Russian leaves the band range yellow", [](State&) {}, 68, 13, "137-174",
         std::vector<std::uint8_t>(7, 0x1E)},
        {"other countries leave the band range white", [](State& st) { set_country(st, 2); }, 68, 13,
         "137-174", std::vector<std::uint8_t>(7, 0x1F)},
        {"English", [](State& st) { set_country(st, 2); }, 68, 11, "ENGLISH    ", {}},
        {"Portuguese", [](State& st) { set_country(st, 7); }, 68, 11, "PORTUGESE  ", {}},
        {"agent code below 0x10 keeps its zero", [](State& st) { st.old_12[58] = 0x05; }, 28, 12,
         "057095", {}},
        {"pager password digits A to F", [](State& st) { st.old_12[60] = 0xAB; st.old_12[61] = 0x0C; },
         28, 12, "12AB0C", {}},
        {"capcode 4 numeric, personal",
         [](State& st) { disp_code_set(st.old_12, 4, 1, 0x0); mail_bit_set(st.old_12, 4, 1, 0); }, 68, 5,
         "NNNN PPPP", {0x1F, 0x1E, 0x1E, 0x1E, 0x1F, 0x1F, 0x1E, 0x1E, 0x1E}},
        {"capcode 5 PRC numeric", [](State& st) { disp_code_set(st.old_12, 5, 1, 0x1); }, 28, 6,
         "PPPP  MMMM", {0x1F, 0x1E, 0x1E, 0x1E, 0x1F, 0x1F, 0x1F, 0x1E, 0x1E, 0x1E}},
        {"capcode 6 ideographic", [](State& st) { disp_code_set(st.old_12, 6, 1, 0xC); }, 68, 6,
         "IIII", {}},
        {"capcode 1 codes by position",
         [](State& st) {
             st.old_12[40] = 0x01;
             st.old_12[41] = 0x27;
             st.old_12[49] = 0x25;  // capcode 1 types 0101, capcode 6 display 2
         },
         28, 4, "NPAI  PMPM", {}},
        {"capcode off", [](State& st) { capcode_toggle_enable(st.old_12, 1); }, 16, 4, "1234567 OFF", {}},
        {"largest capcode", [](State& st) { capcode_set(st.old_12, 2, capcode_max); }, 42, 4,
         "Capcode #2 - 2097151  ON", {}},
        {"capcode 1 increase on", [](State& st) { st.flagc = 0; }, 11, 2, "Capcode#1 Increase:ON ",
         {}},
        {"capcode 2 increase on", [](State& st) { st.flagm = 0; }, 56, 2, "Capcode#2 Increase:ON ",
         {}},
        {"out of service off", set(field::oos_bit, 0), 28, 7, "DISABLE", {}},
        {"out of service 1 minute", set(field::oos_code, 0), 28, 7, "1 MIN.", {}},
        {"out of service 10 minutes", set(field::oos_code, 3), 28, 7, "10 MIN.", {}},
        {"rate 512", set(field::rate_code, 0), 68, 7, "512 ", {}},
        {"rate 2400", set(field::rate_code, 3), 68, 7, "2400", {}},
        {"mail alert off", set(field::mail_alert_bit, 0), 28, 8, "DISABLE", {}},
        {"logo 0", set(field::logo_code, 0), 57, 8, "         - KORU NET", {}},
        {"logo 11", set(field::logo_code, 11), 57, 8, "[CHINESE]- NORTHWAVE",
         {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1F}},
        {"logo 12", set(field::logo_code, 12), 57, 8, "[CHINESE]- OTTER ", {}},
        {"logo 14", set(field::logo_code, 14), 57, 8, "[CHINESE]- MIRA KESTRA", {}},
        {"logo 15", set(field::logo_code, 15), 57, 8, "         - DISABLE ", {}},
        {"manual write off", set(field::manual_write_off_bit, 1), 28, 9, "OFF", {}},
        {"lockout 30 seconds", set(field::seq_lock_bit, 1), 68, 9, "30 seconds", {}},
        {"lockout 240 seconds",
         [](State& st) { field_set(st.old_12, field::seq_lock_bit, 1); field_set(st.old_12, field::seq_lock_code, 3); },
         68, 9, "240 seconds", {}},
        {"polarity inverted", set(field::polarity_bit, 1), 28, 10, "INVERTED", {}},
        {"reminder off", set(field::reminder_code, 0), 68, 10, "DISABLE", {}},
        {"reminder 1 hour", set(field::reminder_code, 3), 68, 10, "1 HOUR", {}},
        {"month first", set(field::date_mdy_bit, 1), 28, 11, "MM-DD-YY", {}},
    };
    for (const Variation& v : cases) {
        SCOPED_TRACE(v.name);
        Scenario s;
        s.st.old_12[58] = 0x12;
        v.set(s.st);
        draw(s);
        EXPECT_EQ(s.text(v.col, v.row, static_cast<int>(v.text.size())), v.text);
        for (std::size_t i = 0; i < v.attrs.size(); ++i)
            EXPECT_EQ(s.attr(v.col + static_cast<int>(i), v.row), v.attrs[i]) << "cell " << i;
    }
}

}  // namespace
}  // namespace qt::test
