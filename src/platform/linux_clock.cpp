#include "platform/linux_clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>

#include "platform/stop_request.h"

namespace qt {

namespace {

constexpr std::uint64_t spin_ns = 100'000;  // the last stretch is finished on the clock

std::uint64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

}  // namespace

LinuxClock::LinuxClock() : start_ns_(now_ns()) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // wake-ups as asked, not 50 us late
}

std::uint64_t LinuxClock::now_us() { return (now_ns() - start_ns_) / 1000; }

void LinuxClock::wait_ms(unsigned ms) { wait_us(ms * 1000u); }

// Each wait runs from the later of the previous deadline and now, so no interval is shorter
// than asked and small overshoots do not add up.
void LinuxClock::wait_us(unsigned us) {
    const std::uint64_t now = now_ns();
    deadline_ns_ = std::max(deadline_ns_, now) + std::uint64_t{us} * 1000u;
    if (deadline_ns_ > now + spin_ns) {
        const std::uint64_t wake = deadline_ns_ - spin_ns;
        timespec ts{static_cast<time_t>(wake / 1'000'000'000u),
                    static_cast<long>(wake % 1'000'000'000u)};
        // A signal cuts the sleep short; a stop request ends the program at once.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0)
            end_if_stop_requested();
    }
    while (now_ns() < deadline_ns_) {
    }
    end_if_stop_requested();
}

}  // namespace qt
