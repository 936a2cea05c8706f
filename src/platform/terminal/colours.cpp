// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/colours.h"

#include <cstdlib>

namespace qt {

namespace {

constexpr unsigned pc_background(std::uint8_t attr) { return attr >> 4 & 0x7; }

unsigned colours_of(ColourDepth depth) { return depth == ColourDepth::sixteen ? 16 : 8; }

// With 16 colours every attribute has a pair of its own, 1 to 128, and pair 0 stays the
// terminal's own colours, so the reset that ends every refresh is the short one. With 8 colours
// the 64 pairs are all needed: pair 0 is declared white on black, and the xor puts PC white on
// black (0x07) there.
short pair_of(unsigned fg, unsigned bg, ColourDepth depth) {
    if (depth == ColourDepth::sixteen) return static_cast<short>(1 + bg * 16 + fg);
    return static_cast<short>(bg * 8 + (fg ^ 0x7));
}

constexpr unsigned pc_black = 0, pc_blue = 1, pc_green = 2, pc_yellow = 6, pc_white = 7;

// Without colours, each colour the screen uses keeps a look of its own. The settings screen's
// blue and the terminal's black are the plain backgrounds, and white the plain foreground:
// yellow is bold, green (as text or behind it) underlined, a colour on black or any other
// background reversed, so the help box and the messages stand out as their black box does.
attr_t monochrome(std::uint8_t attr) {
    const unsigned fg = attr & 0x7u, bg = pc_background(attr);
    attr_t attrs = (attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
    if (fg == pc_yellow) attrs |= A_BOLD;
    if (fg == pc_green || bg == pc_green) attrs |= A_UNDERLINE;
    if ((bg == pc_black && fg != pc_white) || (bg != pc_black && bg != pc_blue)) attrs |= A_REVERSE;
    return attrs;
}

}  // namespace

CellStyle style_of(std::uint8_t attr, ColourDepth depth) {
    if (depth == ColourDepth::monochrome) return {0, monochrome(attr)};
    attr_t attrs = (attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
    const bool bright = (attr & 0x08) != 0;
    if (bright && depth != ColourDepth::sixteen) attrs |= A_BOLD;
    if (depth == ColourDepth::none) return {0, attrs};
    const unsigned fg = depth == ColourDepth::sixteen ? attr & 0xFu : attr & 0x7u;
    return {pair_of(fg, pc_background(attr), depth), attrs};
}

bool no_colour_asked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

ColourDepth init_pc_colours() {
    if (no_colour_asked()) return ColourDepth::monochrome;
    if (!has_colors() || start_color() == ERR) return ColourDepth::none;
    ColourDepth depth = ColourDepth::none;
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
        depth = ColourDepth::sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        depth = ColourDepth::eight;
    } else {
        return ColourDepth::none;
    }
    if (depth == ColourDepth::sixteen)
        use_default_colors();
    else
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    const unsigned n = colours_of(depth);
    for (unsigned bg = 0; bg < 8; ++bg)
        for (unsigned fg = 0; fg < n; ++fg)
            if (short pair = pair_of(fg, bg, depth); pair != 0)
                init_pair(pair, curses_colour(fg), curses_colour(bg));
    return depth;
}

}  // namespace qt
