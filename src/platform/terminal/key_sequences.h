// SPDX-License-Identifier: GPL-3.0-or-later
// The escape sequences that xterm, tmux and the Linux console send for the PC's keys, each with
// its PC code (the BIOS key code). ncurses learns them all at start, whatever TERM says, so
// that each arrives as one key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qt {

struct KeySequence {
    std::string bytes;
    std::uint16_t pc;
};

// Every sequence, xterm's modifier forms spelt out; no sequence is a prefix of another.
const std::vector<KeySequence>& key_sequences();

}  // namespace qt
