// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace qt {
namespace {

// Checks the table that turns a CP437 byte into the Unicode character shown for it. Chosen bytes
// are compared one by one, then the table is searched for control codes and for duplicates, which
// would make two bytes look alike on screen.
struct Glyph {
    std::uint8_t byte;
    char32_t unicode;
};

// The glyphs the screens use, and the control range iconv gets wrong.
constexpr Glyph pinned[] = {
    {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x09, U'\u25CB'}, {0x0A, U'\u25D9'},
    {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x18, U'\u2191'}, {0x1B, U'\u2190'},
    {0x1E, U'\u25B2'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},
    {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
    {0xBA, U'\u2551'}, {0xBF, U'\u2510'}, {0xC0, U'\u2514'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'},
    {0xCD, U'\u2550'}, {0xD9, U'\u2518'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xDC, U'\u2584'},
    {0xDD, U'\u258C'}, {0xDE, U'\u2590'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
    {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
};

TEST(Cp437, PinnedGlyphs) {
    for (const Glyph& g : pinned)
        EXPECT_EQ(static_cast<std::uint32_t>(cp437_unicode[g.byte]),
                  static_cast<std::uint32_t>(g.unicode))
            << "byte 0x" << std::hex << int{g.byte};
}

TEST(Cp437, AsciiIsItselfAndNoByteIsAControlCode) {
    for (unsigned b = 0x20; b < 0x7F; ++b) EXPECT_EQ(cp437_unicode[b], char32_t(b));
    // Both control ranges and 0x7F are ruled out, since a terminal would act on them instead of
    // drawing a glyph. 0xFF just passes, its no-break space being U+00A0.
    for (unsigned b = 1; b < 256; ++b) {
        const char32_t u = cp437_unicode[b];
        EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "byte 0x" << std::hex << b;
    }
}

TEST(Cp437, EveryByteBut0x00HasItsOwnGlyph) {
    // Byte 0x00 shares the space with 0x20, so the set starts at byte 1 and has to keep all 255
    // entries.
    std::set<char32_t> seen(cp437_unicode.begin() + 1, cp437_unicode.end());
    EXPECT_EQ(seen.size(), 255u);
}

}  // namespace
}  // namespace qt
