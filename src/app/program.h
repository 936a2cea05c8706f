// SPDX-License-Identifier: GPL-3.0-or-later
// The program from the title screen to its end.
#pragma once

#include "core/system.h"

namespace qt {

void login(System& sys);  // ends the program after a second wrong password
[[noreturn]] void main_loop(System& sys);
// Login and main loop; returns the exit status. The agent password file is already loaded.
int run_program(System& sys);

}  // namespace qt
