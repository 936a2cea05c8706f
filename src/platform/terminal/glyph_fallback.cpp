// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/glyph_fallback.h"

namespace qt {

namespace {

struct Fallback {
    std::uint8_t byte;
    char acs;  // the ACS letter (ACS_ULCORNER is 'l' ...), 0 for none
    // Read only where acs is 0; each row fills one of the two.
    char ascii;
};

// Double and mixed lines take the single line's shape: ACS has only those.
constexpr Fallback fallbacks[] = {
    {0xDA, 'l', 0}, {0xC9, 'l', 0}, {0xD5, 'l', 0}, {0xD6, 'l', 0}, {0xBF, 'k', 0}, {0xBB, 'k', 0},
    {0xB8, 'k', 0}, {0xB7, 'k', 0}, {0xC0, 'm', 0}, {0xC8, 'm', 0}, {0xD4, 'm', 0}, {0xD3, 'm', 0},
    {0xD9, 'j', 0}, {0xBC, 'j', 0}, {0xBE, 'j', 0}, {0xBD, 'j', 0}, {0xC3, 't', 0}, {0xCC, 't', 0},
    {0xC6, 't', 0}, {0xC7, 't', 0}, {0xB4, 'u', 0}, {0xB9, 'u', 0}, {0xB5, 'u', 0}, {0xB6, 'u', 0},
    {0xC2, 'w', 0}, {0xCB, 'w', 0}, {0xD1, 'w', 0}, {0xD2, 'w', 0}, {0xC1, 'v', 0}, {0xCA, 'v', 0},
    {0xCF, 'v', 0}, {0xD0, 'v', 0}, {0xC5, 'n', 0}, {0xCE, 'n', 0}, {0xD8, 'n', 0}, {0xD7, 'n', 0},
    {0xC4, 'q', 0}, {0xCD, 'q', 0}, {0xB3, 'x', 0}, {0xBA, 'x', 0}, {0xDB, '0', 0}, {0xDC, '0', 0},
    {0xDD, '0', 0}, {0xDE, '0', 0}, {0xDF, '0', 0}, {0xFE, '0', 0}, {0xB0, 'a', 0}, {0xB1, 'a', 0},
    {0xB2, 'h', 0}, {0x10, '+', 0}, {0x1A, '+', 0}, {0x11, ',', 0}, {0x1B, ',', 0}, {0x1E, '-', 0},
    {0x18, '-', 0}, {0x1F, '.', 0}, {0x19, '.', 0}, {0x04, '`', 0}, {0xF8, 'f', 0}, {0xF1, 'g', 0},
    {0x07, '~', 0}, {0xF9, '~', 0}, {0xFA, '~', 0}, {0xF3, 'y', 0}, {0xF2, 'z', 0}, {0xE3, '{', 0},
    {0x9C, '}', 0}, {0x00, 0, ' '}, {0xFF, 0, ' '}, {0x09, 0, 'o'}, {0x12, 0, '|'}, {0x1D, 0, '-'},
    {0x0F, 0, '*'}, {0xF0, 0, '='}, {0xF6, 0, '/'}, {0xAB, 0, '<'}, {0xAE, 0, '<'}, {0xAF, 0, '>'},
};

}  // namespace

chtype fallback_glyph(std::uint8_t byte) {
    for (const Fallback& f : fallbacks) {
        if (f.byte != byte) continue;
        // 0xC9 gives the map's entry for 'l', the same corner as 0xDA; 0xF6 has no ACS letter and
        // gives '/'.
        return f.acs != 0 ? NCURSES_ACS(f.acs) : static_cast<chtype>(f.ascii);
    }
    // Bytes without a row, such as the accented letters from 0x80 on, end here.
    return '?';
}

}  // namespace qt
