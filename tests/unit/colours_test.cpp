#include "platform/terminal/colours.h"

#include <gtest/gtest.h>

#include <set>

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
