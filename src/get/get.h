// SPDX-License-Identifier: GPL-3.0-or-later
// The console toolkit: entry fields, their conversion to numbers, frames and tones.
#pragma once

#include <cstdint>
#include <string>

#include "core/system.h"

namespace qt {

// Entry fields from the cursor: they echo accepted characters as plain output and end on
// ENTER or after len characters.
std::string get_h(System& sys, int len);  // hexadecimal digits
std::string get_d(System& sys, int len);  // decimal digits
std::string get_c(System& sys, int len);  // printable characters
std::uint32_t get_keyd(System& sys, int len);
std::uint32_t get_keyh(System& sys, int len);
// As get_keyh, but each accepted digit echoes as '*': for passwords.
std::uint32_t get_keyh_secret(System& sys, int len);

// Single-line frame; leaves the attribute at colour::frame.
void draw_border(System& sys, int startx, int endx, int starty, int endy);

void err_sound(System& sys);  // 1000 Hz twice, 700 ms in all
void r_sound(System& sys);    // 350 Hz, 100 ms
void tone_ms(System& sys, unsigned hz, unsigned ms);

}  // namespace qt
