// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping capcodes 1 and 2 on after a successful programming, so that a batch of pagers
// gets consecutive capcodes.
#pragma once

#include <cstdint>

#include "core/state.h"

namespace qt {

// Each returns the new capcode word V (the capcode shifted left by 3, as 32 bits) that the
// programming echoes; only bits 3 to 23 reach the image, so the capcode wraps in 21 bits.
std::uint32_t increase_capcode1(State& st);
// Capcode 2 steps through eight consecutive values and then back to the first, counted in m1.
std::uint32_t increase_capcode2(State& st);

}  // namespace qt
