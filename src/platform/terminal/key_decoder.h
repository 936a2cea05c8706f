// SPDX-License-Identifier: GPL-3.0-or-later
// What the ncurses inputs (get_wch with keypad on) mean to the PC program.
#pragma once

#include <cstdint>
#include <vector>

namespace qt {

// A key the PC does not have (F13, an unknown escape sequence, a character outside code page
// 437): no scan code a PC key has, and a character no entry takes, so it is refused once.
inline constexpr std::uint16_t unknown_key = 0xFFFF;

struct TerminalInput {
    enum Kind { key, resize, ignored } kind;
    std::uint16_t code = 0;  // the whole PC key code, for kind key
    bool operator==(const TerminalInput&) const = default;
};

// Teaches the current screen every sequence of the key table.
void define_key_sequences();

// One input: get_wch's status (OK, KEY_CODE_YES or ERR) and value.
TerminalInput decode_input(int status, std::uint32_t value);

// A sequence ncurses cannot name comes out as ESC and plain characters; this folds it into
// one unknown key. Feed it every get_wch result, ERR too (nothing more has arrived).
class KeyDecoder {
public:
    std::vector<TerminalInput> feed(int status, std::uint32_t value);

private:
    bool continues(int status, std::uint32_t value, std::vector<TerminalInput>& out);

    enum class State { idle, escape, csi_start, csi, final_only };
    State state_ = State::idle;
};

}  // namespace qt
