// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <vector>

namespace qt {
namespace {

constexpr std::uint64_t us = 1'000;  // in nanoseconds

std::uint64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

void idle(std::uint64_t ns) {
    const timespec ts{0, static_cast<long>(ns)};
    nanosleep(&ts, nullptr);
}

// A long paint: the process is busy and never asks the clock.
void busy(std::uint64_t ns) {
    const std::uint64_t until = monotonic_ns() + ns;
    while (monotonic_ns() < until) {
    }
}

struct Learning {
    const char* what;
    std::vector<std::uint64_t> late_ns;  // one round of sleeps, learnt again and again
    std::uint64_t rounds;
    std::uint64_t low_ns, high_ns;  // where the window must settle
};

TEST(SpinWindow, SettlesAboveHowLateMostSleepsComeBack) {
    EXPECT_EQ(SpinWindow{}.ns(), SpinWindow::max_ns) << "before it has learnt anything";

    std::vector<std::uint64_t> ten_to_49_us;  // one in ten later than 45 us
    for (std::uint64_t i = 0; i < 40; ++i) ten_to_49_us.push_back((10 + i * 17 % 40) * us);
    std::vector<std::uint64_t> one_in_twenty_late(20, 30 * us);
    one_in_twenty_late.back() = 90 * us;
    const Learning cases[] = {
        {"sleeps always on time", {0}, 2000, SpinWindow::min_ns, SpinWindow::min_ns},
        {"sleeps always very late", {300 * us}, 2000, SpinWindow::max_ns, SpinWindow::max_ns},
        {"lateness spread over 10-49 us", ten_to_49_us, 500, 45 * us, 51 * us},
        {"one sleep in twenty very late", one_in_twenty_late, 500, 31 * us, 36 * us},
    };
    for (const Learning& c : cases) {
        SCOPED_TRACE(c.what);
        SpinWindow window;
        for (std::uint64_t round = 0; round < c.rounds; ++round)
            for (std::uint64_t late : c.late_ns) window.learn(late);
        EXPECT_GE(window.ns(), c.low_ns);
        EXPECT_LE(window.ns(), c.high_ns);
    }
}

// A loaded spell must not keep the spin wide for long after it has passed.
TEST(SpinWindow, ForgetsALoadedSpell) {
    SpinWindow window;
    for (int i = 0; i < 100'000; ++i) window.learn(500 * us);
    for (int i = 0; i < 1'000; ++i) window.learn(10 * us);
    EXPECT_EQ(window.ns(), SpinWindow::min_ns);
}

struct Before {
    const char* what;
    std::function<void(LinuxClock&)> run;
};

// No wait ends before its length has passed, whatever came before it: the first wait after
// an idle time or a long paint runs from then, not from the deadline before it.
TEST(LinuxClock, NoWaitEndsEarly) {
    const Before befores[] = {
        {"nothing", [](LinuxClock&) {}},
        {"another wait", [](LinuxClock& c) { c.wait_us(1000); }},
        {"an idle time",
         [](LinuxClock& c) {
             c.wait_us(1000);
             idle(3'000 * us);
         }},
        {"a long paint",
         [](LinuxClock& c) {
             c.wait_us(1000);
             busy(3'000 * us);
         }},
        {"a marked wait and an idle time",
         [](LinuxClock& c) {
             c.mark();
             c.wait_us(1000);
             idle(3'000 * us);
         }},
        {"a marked wait of 0 and an idle time",
         [](LinuxClock& c) {
             c.mark();
             c.wait_us(0);
             idle(3'000 * us);
         }},
    };
    for (const Before& before : befores) {
        for (unsigned length : {1u, 40u, 150u, 1000u, 2500u}) {
            SCOPED_TRACE(::testing::Message()
                         << "after " << before.what << ", " << length << " us");
            LinuxClock clock;
            before.run(clock);
            const std::uint64_t start = monotonic_ns();
            clock.wait_us(length);
            EXPECT_GE(monotonic_ns() - start, length * us);
        }
        SCOPED_TRACE(::testing::Message() << "after " << before.what << ", 2 ms");
        LinuxClock clock;
        before.run(clock);
        const std::uint64_t start = monotonic_ns();
        clock.wait_ms(2);
        EXPECT_GE(monotonic_ns() - start, 2'000 * us);
    }
}

// Back to back, each wait is at least its length and together they are at least their sum.
TEST(LinuxClock, WaitsInARowAreEachAtLeastTheirLength) {
    LinuxClock clock;
    const std::uint64_t first = monotonic_ns();
    std::uint64_t asked = 0;
    for (unsigned length : {1000u, 1u, 30u, 70u, 120u, 1000u, 5u, 400u}) {
        for (int i = 0; i < 5; ++i) {
            const std::uint64_t start = monotonic_ns();
            clock.wait_us(length);
            ASSERT_GE(monotonic_ns() - start, length * us) << length << " us, wait " << i;
            asked += length * us;
        }
    }
    EXPECT_GE(monotonic_ns() - first, asked);
}

// Painting after the mark is part of the wait, and the wait still lasts from the mark.
TEST(LinuxClock, AMarkedWaitLastsFromTheMark) {
    for (std::uint64_t paint : {0 * us, 300 * us, 1'500 * us}) {
        SCOPED_TRACE(::testing::Message() << paint / us << " us of painting");
        LinuxClock clock;
        clock.wait_us(1000);
        const std::uint64_t start = monotonic_ns();
        clock.mark();
        busy(paint);
        clock.wait_us(1000);
        EXPECT_GE(monotonic_ns() - start, 1'000 * us);
    }
}

}  // namespace
}  // namespace qt
