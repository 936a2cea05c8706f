// SPDX-License-Identifier: GPL-3.0-or-later
// The batch of this run on the screen's bottom row, which the settings screen leaves blank.
#pragma once

#include <ctime>
#include <string>

#include "core/system.h"

namespace qt {

// The line's 80 cells: the tally, the last programming with its local time, the next capcode 1.
std::string batch_line(const Batch& batch, const State& st);
void draw_batch_line(System& sys);

}  // namespace qt
