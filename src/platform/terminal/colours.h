// SPDX-License-Identifier: GPL-3.0-or-later
// PC text attributes as curses colour pairs and video attributes.
#pragma once

#include <curses.h>

#include <cstdint>

namespace qt {

// What the terminal offers: 16 colours (bright foregrounds are colours 8..15), 8 colours
// (bright is bold), or none (bright is bold, the colours are lost); or monochrome, asked for
// with NO_COLOR, where bold, reverse and underline stand for the colours.
enum class ColourDepth { none, eight, sixteen, monochrome };

struct CellStyle {
    short pair;
    attr_t attrs;
    bool operator==(const CellStyle&) const = default;
};

// The curses colour of a PC colour 0..15: PC order is BGR, curses order is RGB.
constexpr short curses_colour(unsigned pc) {
    const unsigned rgb = (pc & 0b010) | (pc & 0b001) << 2 | (pc & 0b100) >> 2;
    return static_cast<short>(rgb | (pc & 0b1000));
}

CellStyle style_of(std::uint8_t attr, ColourDepth depth);

// NO_COLOR set and not empty (no-color.org): the user wants no colours.
bool no_colour_asked();

// Starts colour on the current screen and defines the pairs style_of hands out; monochrome
// where no colours are asked for.
ColourDepth init_pc_colours();

}  // namespace qt
