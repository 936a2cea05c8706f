// SPDX-License-Identifier: GPL-3.0-or-later
// Waits. The system's waits are the only passage of time it knows.
#pragma once

#include <cstdint>
#include <ctime>

namespace qt {

class Clock {
public:
    virtual ~Clock() = default;
    virtual void wait_ms(unsigned ms) = 0;
    virtual void wait_us(unsigned us) = 0;
    virtual std::uint64_t now_us() = 0;  // since the clock was made
    // The time of day, for what a person reads (the batch line's last programming).
    virtual std::time_t wall_time() { return std::time(nullptr); }

    // The next wait's interval starts now (or at the previous deadline, if that is later)
    // instead of at the wait itself, so that work done between a port access and its wait,
    // such as painting the screen, is not added to the wait. It serves the next wait only, one
    // of 0 included. A clock may ignore it: the wait then runs from its call, which is later,
    // so no wait is ever shorter for it.
    virtual void mark() {}
};

}  // namespace qt
