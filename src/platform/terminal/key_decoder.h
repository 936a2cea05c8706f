// What one ncurses input (get_wch with keypad on) means to the PC program.
#pragma once

#include <cstdint>

namespace qt {

struct TerminalInput {
    enum Kind { key, resize, ignored } kind;
    std::uint16_t code = 0;  // the whole PC key code, for kind key
    bool operator==(const TerminalInput&) const = default;
};

// get_wch's status (OK or KEY_CODE_YES) and value.
TerminalInput decode_input(int status, std::uint32_t value);

}  // namespace qt
