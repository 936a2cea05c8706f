// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping capcodes 1 and 2 on after a successful programming, so that a batch of pagers
// gets consecutive capcodes: the screen steps its working image one pager at a time, a batch
// of the shell takes the k-th step at once. Both are the one stepping below.
#pragma once

#include <cstdint>

#include "core/state.h"

namespace qt {

// Which capcodes a stepped sequence steps.
struct Stepping {
    bool capcode1 = false;
    bool capcode2 = false;
};

inline constexpr std::uint32_t last_capcode = 2097151;

// The capcodes k steps on from those of `from`, before they are stored: capcode 1 counts on;
// capcode 2 runs through its group of eight, m1 counting the steps taken in the group, and
// after the eighth goes back to the group's first.
struct Stepped {
    std::int64_t capcode1 = 0;
    std::int64_t capcode2 = 0;
    std::int16_t m1 = 0;
    Stepping stepping{};  // which of them stepped
    // Those that stepped lie in 8..2097151: stepping has not left the capcodes' range. A
    // capcode that does not step is the image's own business, not the stepping's.
    bool in_range() const;
};
Stepped step_capcodes(const State& from, Stepping stepping, std::uint64_t k);
// Stores them: only bits 3 to 23 of a capcode word reach the image, so a capcode outside
// the range wraps in 21 bits. Sets capcodes of `stepping` only.
void set_capcodes(State& st, Stepping stepping, const Stepped& stepped);

// One step of the screen's, as the programming echoes it: the new capcode word V (the capcode
// shifted left by 3, as 32 bits).
std::uint32_t increase_capcode1(State& st);
std::uint32_t increase_capcode2(State& st);

}  // namespace qt
