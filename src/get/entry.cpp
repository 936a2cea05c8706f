// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include "get/get.h"

namespace qt {

namespace {

// Reads fields from the keyboard character by character, with a filter function deciding what each
// field accepts. The text getters return the characters as typed. The numeric ones cap the length,
// run the same loop and convert its text, so an empty field gives 0.
bool is_hex(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool is_dec(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool is_printable(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// echo 0 shows each accepted character itself.
std::string entry(System& sys, int len, bool (*accepts)(std::uint8_t), char echo = 0) {
    Console& con = sys.pf.console;
    std::string text;
    // A len of 0 or less returns empty text without reading a key.
    while (static_cast<int>(text.size()) < len) {
        const std::uint8_t c = sys.pf.keyboard.read_char();
        if (c == '\r') break;
        if (c == '\b') {
            // Backspace at the start of the field is ignored silently, so the cursor never moves
            // left of it.
            if (text.empty()) continue;
            con.go_to(con.col() - 1, con.row());
            con.write(" ");
            // The blank moved the cursor on again, so a second step back is needed.
            con.go_to(con.col() - 1, con.row());
            text.pop_back();
        } else if (accepts(c)) {
            text += static_cast<char>(c);
            con.put(std::string_view(echo != 0 ? &echo : &text.back(), 1));
        } else {
            err_sound(sys);
        }
    }
    return text;
}

std::uint32_t to_number(const std::string& text, int base) {
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, base));
}

}  // namespace

std::string get_h(System& sys, int len) { return entry(sys, len, is_hex); }
std::string get_d(System& sys, int len) { return entry(sys, len, is_dec); }
std::string get_c(System& sys, int len) { return entry(sys, len, is_printable); }

std::uint32_t get_keyd(System& sys, int len) {
    return to_number(get_d(sys, len > 100 ? 100 : len), 10);
}
std::uint32_t get_keyh(System& sys, int len) {
    // Eight hex digits reach at most FFFFFFFF, which just fits 32 bits.
    return to_number(get_h(sys, len > 8 ? 8 : len), 16);
}

std::uint32_t get_keyh_secret(System& sys, int len) {
    return to_number(entry(sys, len > 8 ? 8 : len, is_hex, '*'), 16);
}

}  // namespace qt
