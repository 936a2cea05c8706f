// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal input decoder fed arbitrary ncurses inputs: every key it makes is a whole PC
// key code, an ASCII character keeps its own code in the low byte, any other character is
// its code page 437 byte or the unknown key, and no input makes more than two keys.
#include <curses.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/cp437.h"
#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qt::KeyDecoder decoder;
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        std::uint32_t value = 0;
        std::memcpy(&value, data + i + 1, sizeof value);
        const int status = data[i] % 3 == 0 ? OK : data[i] % 3 == 1 ? KEY_CODE_YES : ERR;
        if (decoder.feed(status, value).size() > 2) std::abort();
        const qt::TerminalInput in = qt::decode_input(status, value);
        if (status == ERR && in.kind != qt::TerminalInput::ignored) std::abort();
        if (in.kind != qt::TerminalInput::key) continue;
        if (in.code == 0) std::abort();
        if (status == OK && in.code != qt::unknown_key) {
            const std::uint8_t ch = in.code & 0xFF;
            if (value > 0x7F) {
                if (in.code > 0xFF || qt::cp437_unicode[ch] != value) std::abort();
                continue;
            }
            if (value >= 0x20 && value < 0x7F && ch != value) std::abort();
            if ((in.code >> 8) == 0) std::abort();  // an ASCII character has its scan code
        }
    }
    return 0;
}
