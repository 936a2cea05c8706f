// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shown_text.h"

#include <array>
#include <cstdint>

namespace qt {

namespace {

// The length of the well-formed UTF-8 character at the start of `text` that is no control
// character; 0 when there is none there.
std::size_t printable_char(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    constexpr std::array<std::uint32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = code < least[length];
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1_control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1_control || code > 0x10FFFF) return 0;
    return length;
}

std::string escape(std::uint8_t byte) {
    switch (byte) {
        case '\t': return "\\t";
        case '\r': return "\\r";
        case '\n': return "\\n";
        case '\\': return "\\\\";
        default: break;
    }
    constexpr std::string_view hex = "0123456789ABCDEF";
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0x0Fu]};
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t limit) {
    std::string shown;
    std::size_t chars = 0;
    while (!text.empty()) {
        if (chars == limit) return shown + "...";
        const std::size_t length = text.front() == '\\' ? 0 : printable_char(text);
        if (length == 0) {
            shown += escape(static_cast<std::uint8_t>(text.front()));
            text.remove_prefix(1);
        } else {
            shown.append(text.substr(0, length));
            text.remove_prefix(length);
        }
        ++chars;
    }
    return shown;
}

std::string in_quotes(std::string_view text) { return "'" + shown_text(text) + "'"; }

}  // namespace qt
