// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capcode_step.h"

namespace qt {

namespace {

bool capcode_in_range(std::int64_t c) { return c >= 8 && c <= last_capcode; }

std::uint32_t word(std::int64_t c) { return static_cast<std::uint32_t>(c) << 3; }

std::uint32_t stored(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0x1FFFFF; }

}  // namespace

bool Stepped::in_range() const {
    return (!stepping.capcode1 || capcode_in_range(capcode1)) &&
           (!stepping.capcode2 || capcode_in_range(capcode2));
}

Stepped step_capcodes(const State& from, Stepping stepping, std::uint64_t k) {
    Stepped out{capcode_get(from.old_12, 1), capcode_get(from.old_12, 2), from.m1, stepping};
    if (stepping.capcode1) out.capcode1 += static_cast<std::int64_t>(k);
    if (stepping.capcode2) {
        // The group's first capcode stays; the count in the group starts anew after eight.
        const std::int64_t group = out.capcode2 - from.m1;
        const std::uint64_t m = (static_cast<std::uint64_t>(from.m1 & 7) + k % 8) % 8;
        out.m1 = static_cast<std::int16_t>(m);
        out.capcode2 = group + static_cast<std::int64_t>(m);
    }
    return out;
}

void set_capcodes(State& st, Stepping stepping, const Stepped& stepped) {
    if (stepping.capcode1) capcode_set(st.old_12, 1, stored(stepped.capcode1));
    if (stepping.capcode2) {
        capcode_set(st.old_12, 2, stored(stepped.capcode2));
        st.m1 = stepped.m1;
    }
}

std::uint32_t increase_capcode1(State& st) {
    const Stepped next = step_capcodes(st, {.capcode1 = true}, 1);
    set_capcodes(st, {.capcode1 = true}, next);
    return word(next.capcode1);
}

std::uint32_t increase_capcode2(State& st) {
    const Stepped next = step_capcodes(st, {.capcode2 = true}, 1);
    set_capcodes(st, {.capcode2 = true}, next);
    return word(next.capcode2);
}

}  // namespace qt
