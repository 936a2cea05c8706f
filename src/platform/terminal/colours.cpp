#include "platform/terminal/colours.h"

namespace qt {

namespace {

constexpr unsigned pc_background(std::uint8_t attr) { return attr >> 4 & 0x7; }

unsigned colours_of(ColourDepth depth) { return depth == ColourDepth::sixteen ? 16 : 8; }

// Pair 0 is the terminal's default pair, white on black once assume_default_colors says so;
// the xor puts PC white on black (0x07) there, so 8 colours fit the 64 pairs they come with.
short pair_of(unsigned fg, unsigned bg, ColourDepth depth) {
    return static_cast<short>(bg * colours_of(depth) + (fg ^ 0x7));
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
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        depth = ColourDepth::sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        depth = ColourDepth::eight;
    } else {
        return ColourDepth::none;
    }
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    const unsigned n = colours_of(depth);
    for (unsigned bg = 0; bg < 8; ++bg)
        for (unsigned fg = 0; fg < n; ++fg)
            if (short pair = pair_of(fg, bg, depth); pair != 0)
                init_pair(pair, curses_colour(fg), curses_colour(bg));
    return depth;
}

}  // namespace qt
