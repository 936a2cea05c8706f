// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capcode_step.h"

namespace qt {

namespace {

std::uint32_t store(State& st, int n, std::int32_t c) {
    const auto v = static_cast<std::uint32_t>(c) << 3;
    capcode_set(st.old_12, n, static_cast<std::uint32_t>(c));
    return v;
}

std::int32_t capcode_of(const State& st, int n) {
    return static_cast<std::int32_t>(capcode_get(st.old_12, n));
}

}  // namespace

std::uint32_t increase_capcode1(State& st) { return store(st, 1, capcode_of(st, 1) + 1); }

std::uint32_t increase_capcode2(State& st) {
    std::int32_t c = capcode_of(st, 2);
    // The eighth step goes back to the group's first capcode, which starts the count anew;
    // counting that step as well would shorten every later group to seven.
    if (st.m1 == 7) {
        c -= 8;
        st.m1 = 0;
    } else {
        ++st.m1;
    }
    return store(st, 2, c + 1);
}

}  // namespace qt
