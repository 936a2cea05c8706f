#include "platform/terminal/key_decoder.h"

#include <curses.h>

#include "platform/keyboard.h"
#include "platform/us_layout.h"

namespace qt {

namespace {

struct FunctionKey {
    int curses;
    std::uint16_t pc;
};

// Keypad digits cannot be told from the main block in a terminal; the keypad's corners
// arrive as A1..C3 where the terminal sends application keypad codes.
constexpr FunctionKey function_keys[] = {
    {KEY_F(1), key::f1},     {KEY_F(2), key::f2},     {KEY_F(3), key::f3},
    {KEY_F(4), key::f4},     {KEY_F(5), key::f5},     {KEY_F(6), 0x4000},
    {KEY_F(7), 0x4100},      {KEY_F(8), 0x4200},      {KEY_F(9), key::f9},
    {KEY_F(10), key::f10},   {KEY_F(11), 0x8500},     {KEY_F(12), 0x8600},
    {KEY_UP, key::up},       {KEY_DOWN, key::down},   {KEY_LEFT, key::left},
    {KEY_RIGHT, key::right}, {KEY_HOME, 0x4700},      {KEY_END, 0x4F00},
    {KEY_PPAGE, 0x4900},     {KEY_NPAGE, 0x5100},     {KEY_IC, 0x5200},
    {KEY_DC, 0x5300},        {KEY_A1, 0x4700},        {KEY_A3, 0x4900},
    {KEY_B2, 0x4C00},        {KEY_C1, 0x4F00},        {KEY_C3, 0x5100},
    {KEY_BTAB, 0x0F00},      {KEY_ENTER, key::enter}, {KEY_BACKSPACE, key::backspace},
};

}  // namespace

TerminalInput decode_input(int status, std::uint32_t value) {
    if (status == KEY_CODE_YES) {
        if (value == static_cast<std::uint32_t>(KEY_RESIZE)) return {TerminalInput::resize};
        for (const FunctionKey& k : function_keys)
            if (static_cast<std::uint32_t>(k.curses) == value) return {TerminalInput::key, k.pc};
        return {TerminalInput::ignored};
    }
    if (status != OK) return {TerminalInput::ignored};
    if (auto code = us_key_of(static_cast<char32_t>(value))) return {TerminalInput::key, *code};
    return {TerminalInput::ignored};
}

}  // namespace qt
