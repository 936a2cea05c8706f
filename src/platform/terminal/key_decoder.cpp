// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/key_decoder.h"

#include <curses.h>

#include "platform/keyboard.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/key_sequences.h"
#include "platform/us_layout.h"

namespace qt {

namespace {

// The key codes the table's sequences are given; above those ncurses hands out for the
// extended names of a terminal description.
constexpr int first_sequence_code = 0x4000;

struct FunctionKey {
    int curses;
    std::uint16_t pc;
};

// Keys a terminal outside the table names by its description. The keypad's corners arrive
// as A1..C3 where a terminal's keypad sends its own codes.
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

std::uint16_t function_key(std::uint32_t value) {
    const std::vector<KeySequence>& table = key_sequences();
    if (value >= first_sequence_code && value - first_sequence_code < table.size())
        return table[value - first_sequence_code].pc;
    for (const FunctionKey& k : function_keys)
        if (static_cast<std::uint32_t>(k.curses) == value) return k.pc;
    return unknown_key;
}

// Outside ASCII a character is the byte code page 437 shows it as, typed without a scan code
// as the PC's ALT+digits give it.
std::uint16_t character_key(std::uint32_t value) {
    if (auto code = us_key_of(static_cast<char32_t>(value))) return *code;
    if (value > 0x7F)
        if (auto byte = cp437_byte_of(static_cast<char32_t>(value))) return *byte;
    return unknown_key;
}

constexpr bool is(int status, std::uint32_t value, char c) {
    return status == OK && value == static_cast<std::uint32_t>(c);
}

}  // namespace

void define_key_sequences() {
    const std::vector<KeySequence>& table = key_sequences();
    for (std::size_t i = 0; i < table.size(); ++i)
        define_key(table[i].bytes.c_str(), first_sequence_code + static_cast<int>(i));
}

TerminalInput decode_input(int status, std::uint32_t value) {
    if (status == KEY_CODE_YES) {
        if (value == static_cast<std::uint32_t>(KEY_RESIZE)) return {TerminalInput::resize};
        return {TerminalInput::key, function_key(value)};
    }
    if (status != OK) return {TerminalInput::ignored};
    return {TerminalInput::key, character_key(value)};
}

std::vector<TerminalInput> KeyDecoder::feed(int status, std::uint32_t value) {
    std::vector<TerminalInput> out;
    if (continues(status, value, out)) return out;
    if (is(status, value, '\x1b')) {
        state_ = State::escape;
    } else if (const TerminalInput in = decode_input(status, value);
               in.kind != TerminalInput::ignored) {
        out.push_back(in);
    }
    return out;
}

// ECMA-48: ESC [, parameters and intermediates (0x20..0x3F), a final byte (0x40..0x7E);
// ESC O and one byte; the Linux console's ESC [ [ and one byte. Whatever does not go on
// with the sequence ends it: the ESC alone, or the unknown key, then that input on its own.
bool KeyDecoder::continues(int status, std::uint32_t value, std::vector<TerminalInput>& out) {
    const bool printable = status == OK && value >= 0x20 && value <= 0x7E;
    const State state = state_;
    state_ = State::idle;
    switch (state) {
        case State::idle: return false;
        case State::escape:
            if (is(status, value, '[')) state_ = State::csi_start;
            if (is(status, value, 'O')) state_ = State::final_only;
            if (state_ != State::idle) return true;
            out.push_back({TerminalInput::key, key::esc});
            return false;
        case State::csi_start:
        case State::csi:
            if (state == State::csi_start && is(status, value, '[')) {
                state_ = State::final_only;
                return true;
            }
            if (printable && value < 0x40) {
                state_ = State::csi;
                return true;
            }
            break;
        case State::final_only: break;
    }
    out.push_back({TerminalInput::key, unknown_key});
    return printable;
}

}  // namespace qt
