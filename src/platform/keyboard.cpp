// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.h"

#include "platform/console.h"

namespace qt {

namespace {
constexpr std::size_t line_capacity = 127;  // as a PC's buffered line input
}  // namespace

// A pending scan code belongs to character reads only, as the BIOS key test does not see it.
std::uint16_t Keyboard::read_key() {
    console_.flush();
    return source_.next();
}

std::uint8_t Keyboard::read_char() {
    if (pending_scan_ >= 0) {
        auto scan = static_cast<std::uint8_t>(pending_scan_);
        pending_scan_ = -1;
        return scan;
    }
    std::uint16_t code = read_key();
    auto ch = static_cast<std::uint8_t>(code & 0xFF);
    if (ch == 0) pending_scan_ = code >> 8;
    return ch;
}

void Keyboard::drop_typed_ahead() {
    console_.flush();
    pending_scan_ = -1;
    while (source_.waiting()) (void)source_.next();
}

std::string Keyboard::read_word() {
    for (;;) {
        const std::string line = read_line();
        const auto start = line.find_first_not_of(' ');
        if (start != std::string::npos) return line.substr(start, line.find(' ', start) - start);
    }
}

// A line with the echo and editing of the system's buffered input: printable characters
// echo at the cursor, BACKSPACE takes the last one back, ENTER ends the line.
std::string Keyboard::read_line() {
    std::string text;
    for (;;) {
        std::uint16_t code = read_key();
        auto ch = static_cast<std::uint8_t>(code & 0xFF);
        if (ch == '\r') break;
        if (ch == '\b') {
            if (text.empty()) continue;
            text.pop_back();
            console_.go_to(console_.col() - 1, console_.row());
            console_.put(" ");
            console_.go_to(console_.col() - 1, console_.row());
        } else if (ch >= 0x20 && ch < 0x7F && text.size() < line_capacity) {
            text += static_cast<char>(ch);
            console_.put(std::string_view(&text.back(), 1));
        } else {
            console_.bell();
        }
    }
    console_.go_to(1, console_.row() + 1);
    return text;
}

}  // namespace qt
