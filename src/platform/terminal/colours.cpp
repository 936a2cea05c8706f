#include "platform/terminal/colours.h"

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

}  // namespace

CellStyle style_of(std::uint8_t attr, ColourDepth depth) {
    attr_t attrs = (attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
    const bool bright = (attr & 0x08) != 0;
    if (bright && depth != ColourDepth::sixteen) attrs |= A_BOLD;
    if (depth == ColourDepth::none) return {0, attrs};
    const unsigned fg = depth == ColourDepth::sixteen ? attr & 0xFu : attr & 0x7u;
    return {pair_of(fg, pc_background(attr), depth), attrs};
}

ColourDepth init_pc_colours() {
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
