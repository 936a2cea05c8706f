// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/us_layout.h"

#include "platform/keyboard.h"

namespace qt {

namespace {

// Scan codes of the main block, with the unshifted and shifted character of each key.
struct KeyRow {
    std::uint8_t scan;
    char plain;
    char shifted;
};
constexpr KeyRow us_keys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

constexpr std::uint16_t code(std::uint8_t scan, char32_t c) {
    return static_cast<std::uint16_t>(scan << 8 | static_cast<std::uint8_t>(c));
}

std::optional<std::uint8_t> scan_of(char32_t c) {
    for (const KeyRow& k : us_keys)
        if (static_cast<char32_t>(k.plain) == c || static_cast<char32_t>(k.shifted) == c)
            return k.scan;
    return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> us_key_of(char32_t c) {
    switch (c) {
        // A terminal sends LF for ENTER only where CR is mapped, and DEL or BS for BACKSPACE.
        case U'\r':
        case U'\n': return key::enter;
        case U'\b':
        case 0x7F: return key::backspace;
        case U'\t': return 0x0F09;
        case 0x1B: return key::esc;
        default: break;
    }
    // CTRL with a letter or with @ [ \ ] ^ _: the key of the character 0x40 above.
    if (c < 0x20) return code(*scan_of(c + 0x40), c);
    if (auto scan = scan_of(c)) return code(*scan, c);
    return std::nullopt;
}

}  // namespace qt
