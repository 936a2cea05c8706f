// SPDX-License-Identifier: GPL-3.0-or-later
// Precise waits on the monotonic clock.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace qt {

// How long before a deadline the clock stops sleeping and finishes on the clock: a running
// high percentile of how late its sleeps come back, plus a margin. Each sleep that comes back
// later than the estimate raises it by a step, each other one lowers it by a ninth of a step,
// so it settles where one sleep in ten is later. A higher percentile costs more CPU in the spin
// than it saves in lateness: a sleep alone costs about 15 us of CPU, and the latest sleeps come
// back later than any window that is worth spinning.
class SpinWindow {
public:
    static constexpr std::uint64_t min_ns = 20'000;
    static constexpr std::uint64_t max_ns = 100'000;

    std::uint64_t ns() const;
    void learn(std::uint64_t late_ns);  // of one sleep

private:
    std::uint64_t late_ns_ = max_ns;  // until it has learnt, as wide as it goes
};

// Precise waits: each sleeps until just before its deadline and finishes on the clock.
class LinuxClock final : public Clock {
public:
    LinuxClock();
    void wait_ms(unsigned ms) override;
    void wait_us(unsigned us) override;
    std::uint64_t now_us() override;
    void mark() override;

private:
    void wait_ns(std::uint64_t ns);

    std::uint64_t start_ns_;
    std::uint64_t deadline_ns_ = 0;         // of the last wait
    std::optional<std::uint64_t> mark_ns_;  // where the next wait's interval starts
    SpinWindow spin_;
};

// Waits that only sleep: never shorter than asked, as late as a wake-up comes, and a fraction
// of the CPU of precise ones. For waits that are lower bounds only, such as the link's while it
// looks for a pager put in the cradle.
class SleepingClock final : public Clock {
public:
    SleepingClock();
    void wait_ms(unsigned ms) override;
    void wait_us(unsigned us) override;
    std::uint64_t now_us() override;

private:
    void wait_ns(std::uint64_t ns);

    std::uint64_t start_ns_;
    std::uint64_t deadline_ns_ = 0;
};

}  // namespace qt
