// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor grid and the command keys: one pass of the item editor per main loop pass.
#pragma once

#include <array>
#include <cstdint>

#include "core/system.h"

namespace qt {

// Item id of every cursor cell, by row X1 and column Y1. Rows 10 and 11 are never reached.
extern const std::array<std::array<std::uint8_t, 8>, 12> HEWI1;

// Screen row of the value cells of grid row x.
int value_row(int x);

void tst_key(System& sys);

// Cursor and command handlers, one per kind of grid row; the item of a row hands them every
// key but ENTER.
void sw1(System& sys, std::uint16_t key);
void sw2(System& sys, std::uint16_t key);
void sw3(System& sys, std::uint16_t key);
void sw4(System& sys, std::uint16_t key);
void sw5(System& sys, std::uint16_t key);

// The handler of grid row x.
void row_handler(System& sys, int x, std::uint16_t key);

// " Error input !" over the help box and the error tone.
void error_response(System& sys);

}  // namespace qt
