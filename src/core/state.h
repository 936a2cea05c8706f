// SPDX-License-Identifier: GPL-3.0-or-later
// All run state that the parts share, made once in main (or once per test).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/image.h"

namespace qt {

struct State {
    explicit State(std::uint16_t default_pin) : old_12(initial_image(default_pin)) {}

    Image old_12;                            // working image
    FileTail tail = initial_tail;            // saved behind the image in image files
    std::array<std::uint8_t, 144> old_16{};  // read buffer: pager reads and file loads land here
    std::array<std::uint8_t, 128> old_13{};  // agent password file image

    std::int16_t flag1 = 0;  // pending notice: 1 after a pager read, 2 after a file load
    std::int16_t flagc = 1;  // capcode 1 increase: 0 on, 1 off
    std::int16_t flagm = 1;  // capcode 2 increase: 0 on, 1 off
    std::int16_t m1 = 0;     // capcode 2 increases in the current group of eight
    std::int16_t MUTL = 2;   // band: 2 = 137-174 MHz, 3 = 450-466 MHz
    std::int16_t X1 = 0;     // cursor grid row
    std::int16_t Y1 = 0;     // cursor grid column
    std::uint8_t cou1 = 0;  // the last display or type choice
    std::string fname;      // the last image file name taken at a prompt
};

// Bytes of the agent password file image.
namespace pw {
inline constexpr int password2 = 100;  // three bytes; the first is the agent code
inline constexpr int password1 = 103;  // three bytes: the wholesale password
}  // namespace pw

}  // namespace qt
