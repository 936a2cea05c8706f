// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: whole 16-bit PC key codes (scan code high, character low), read three ways.
#pragma once

#include <cstdint>
#include <string>

namespace qt {

class Console;

// Where keys come from: the terminal decoder, or a test script.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual bool waiting() = 0;        // never blocks
    virtual std::uint16_t next() = 0;  // blocks without burning CPU; may end the program
};

namespace key {
inline constexpr std::uint16_t enter = 0x1C0D;
inline constexpr std::uint16_t space = 0x3920;
inline constexpr std::uint16_t backspace = 0x0E08;
inline constexpr std::uint16_t esc = 0x011B;
inline constexpr std::uint16_t f1 = 0x3B00;
inline constexpr std::uint16_t f2 = 0x3C00;
inline constexpr std::uint16_t f3 = 0x3D00;
inline constexpr std::uint16_t f4 = 0x3E00;
inline constexpr std::uint16_t f5 = 0x3F00;
inline constexpr std::uint16_t f9 = 0x4300;
inline constexpr std::uint16_t f10 = 0x4400;
inline constexpr std::uint16_t up = 0x4800;
inline constexpr std::uint16_t left = 0x4B00;
inline constexpr std::uint16_t right = 0x4D00;
inline constexpr std::uint16_t down = 0x5000;
}  // namespace key

class Keyboard {
public:
    Keyboard(KeySource& source, Console& console) : source_(source), console_(console) {}

    std::uint16_t read_key();
    // One character code; a key without a character gives 0 and leaves its scan code
    // pending for the next character read.
    std::uint8_t read_char();
    // The first blank-separated word of an echoed input line, whole; the rest of the line is
    // dropped, so nothing typed waits for a later prompt. Empty lines are skipped.
    std::string read_word();
    // Keys pressed before now are dropped: a question answers to a key pressed once it shows.
    void drop_typed_ahead();

private:
    std::string read_line();

    KeySource& source_;
    Console& console_;
    int pending_scan_ = -1;
};

}  // namespace qt
