// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/colours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "get/colours.h"

namespace qt {
namespace {

TEST(Colours, PcOrderIsBgrCursesOrderIsRgb) {
    const short expected[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (unsigned pc = 0; pc < 8; ++pc) {
        EXPECT_EQ(curses_colour(pc), expected[pc]) << "PC colour " << pc;
        EXPECT_EQ(curses_colour(pc + 8), expected[pc] + 8) << "PC colour " << pc + 8;
    }
}

// Every attribute gets its own pair; bright needs bold only without 16 colours.
TEST(Colours, StylesOfAttributes) {
    struct Case {
        std::uint8_t attr;
        ColourDepth depth;
        CellStyle style;
    };
    const Case cases[] = {
        {0x07, ColourDepth::sixteen, {1 + 7, A_NORMAL}},
        {0x07, ColourDepth::eight, {0, A_NORMAL}},
        {0x1F, ColourDepth::sixteen, {1 + 16 + 15, A_NORMAL}},
        {0x1F, ColourDepth::eight, {8 + (7 ^ 7), A_BOLD}},
        {0x8E, ColourDepth::sixteen, {1 + 14, A_BLINK}},
        {0x8E, ColourDepth::eight, {6 ^ 7, A_BLINK | A_BOLD}},
        {0x2E, ColourDepth::none, {0, A_BOLD}},
        {0x04, ColourDepth::eight, {4 ^ 7, A_NORMAL}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(style_of(c.attr, c.depth), c.style)
            << "attribute 0x" << std::hex << int{c.attr} << " depth " << int(c.depth);
}

// NO_COLOR: no colour pair at all, and every colour role keeps a look of its own; the roles
// that share an attribute share it. The terminal's own white on black, which the title screen
// is cleared in, and the settings screen stay plain.
TEST(Colours, MonochromeKeepsEveryRoleApart) {
    const std::pair<const char*, std::uint8_t> roles[] = {
        {"screen", colour::screen},
        {"frame", colour::frame},
        {"label", colour::label},
        {"accent", colour::accent},
        {"title", colour::title},
        {"help_text", colour::help_text},
        {"edited_value", colour::edited_value},
        {"error_input", colour::error_input},
        {"failure", colour::failure},
        {"success", colour::success},
    };
    for (const auto& [name, attr] : roles) {
        const CellStyle style = style_of(attr, ColourDepth::monochrome);
        EXPECT_EQ(style.pair, 0) << name;
        for (const auto& [other, other_attr] : roles) {
            if (other_attr == attr) continue;
            EXPECT_NE(style.attrs, style_of(other_attr, ColourDepth::monochrome).attrs)
                << name << " and " << other;
        }
    }
    EXPECT_EQ(style_of(0x07, ColourDepth::monochrome).attrs, A_NORMAL);
    EXPECT_EQ(style_of(colour::screen, ColourDepth::monochrome).attrs, A_NORMAL);
    EXPECT_EQ(style_of(colour::error_input, ColourDepth::monochrome).attrs & A_BLINK, A_BLINK);
}

// NO_COLOR counts when it is set and not empty.
TEST(Colours, NoColourAskedBySetAndNotEmpty) {
    const char* saved = std::getenv("NO_COLOR");
    const std::string kept = saved != nullptr ? saved : "";
    for (const auto& [value, asked] :
         {std::pair<const char*, bool>{nullptr, false}, {"", false}, {"1", true}, {"0", true}}) {
        if (value == nullptr)
            ::unsetenv("NO_COLOR");
        else
            ::setenv("NO_COLOR", value, 1);
        EXPECT_EQ(no_colour_asked(), asked) << (value == nullptr ? "unset" : value);
    }
    if (saved != nullptr)
        ::setenv("NO_COLOR", kept.c_str(), 1);
    else
        ::unsetenv("NO_COLOR");
}

// 16 colours leave pair 0 to the terminal's own colours; 8 need every one of their 64.
TEST(Colours, PairsFitTheTerminalsPairCount) {
    struct Case {
        ColourDepth depth;
        short first, last;
    };
    for (auto [depth, first, last] :
         {Case{ColourDepth::sixteen, 1, 128}, {ColourDepth::eight, 0, 63}}) {
        std::set<short> used;
        for (unsigned a = 0; a < 128; ++a) used.insert(style_of(std::uint8_t(a), depth).pair);
        EXPECT_EQ(int(used.size()), last - first + 1);
        EXPECT_EQ(*used.begin(), first);
        EXPECT_EQ(*used.rbegin(), last);
    }
}

}  // namespace
}  // namespace qt
