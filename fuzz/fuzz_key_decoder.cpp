// The terminal input decoder fed arbitrary ncurses inputs: every key it makes is a whole PC
// key code, and a character keeps its own code in the low byte.
#include <curses.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        std::uint32_t value = 0;
        std::memcpy(&value, data + i + 1, sizeof value);
        const int status = data[i] % 3 == 0 ? OK : data[i] % 3 == 1 ? KEY_CODE_YES : ERR;
        const qt::TerminalInput in = qt::decode_input(status, value);
        if (status == ERR && in.kind != qt::TerminalInput::ignored) std::abort();
        if (in.kind != qt::TerminalInput::key) continue;
        if (in.code == 0) std::abort();
        if (status == OK) {
            if (value > 0x7F) std::abort();  // only ASCII has a key on the US layout
            const std::uint8_t ch = in.code & 0xFF;
            if (value >= 0x20 && value < 0x7F && ch != value) std::abort();
            if ((in.code >> 8) == 0) std::abort();  // a character always has its scan code
        }
    }
    return 0;
}
