// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 as Unicode. The PC shows every byte as a glyph, control bytes included
// (0x10 is a right-pointing triangle, not DLE), which iconv's CP437 does not do.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qt {

namespace cp437_detail {
inline constexpr std::u32string_view low = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
inline constexpr std::u32string_view high =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
}  // namespace cp437_detail

inline constexpr std::array<char32_t, 256> cp437_unicode = [] {
    std::array<char32_t, 256> table{};
    for (std::size_t i = 0; i < 0x20; ++i) table[i] = cp437_detail::low[i];
    for (std::size_t i = 0x20; i < 0x7F; ++i) table[i] = static_cast<char32_t>(i);
    table[0x7F] = U'\u2302';  // house
    for (std::size_t i = 0; i < 0x80; ++i) table[0x80 + i] = cp437_detail::high[i];
    return table;
}();

// The byte that shows a character, if code page 437 has one.
constexpr std::optional<std::uint8_t> cp437_byte_of(char32_t c) {
    for (std::size_t i = 0; i < cp437_unicode.size(); ++i)
        if (cp437_unicode[i] == c) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

static_assert(cp437_detail::low.size() == 0x20 && cp437_detail::high.size() == 0x80);

}  // namespace qt
