// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux_clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/stop_request.h"

namespace qt {

namespace {

constexpr std::uint64_t step_up_ns = 1'800;
constexpr std::uint64_t step_down_ns = step_up_ns / 9;
constexpr std::uint64_t margin_ns = 2'000;

std::uint64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// A signal cuts the sleep short; a stop request then ends the program at once. Any other
// failure would leave the link without its timing, so the program ends with its reason.
void sleep_until(std::uint64_t wake_ns) {
    const timespec ts{static_cast<time_t>(wake_ns / 1'000'000'000u),
                      static_cast<long>(wake_ns % 1'000'000'000u)};
    for (;;) {
        const int error = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
        if (error == 0) return;
        if (error != EINTR)
            throw std::system_error(error, std::generic_category(), "the clock cannot sleep");
        end_if_stop_requested();
    }
}

}  // namespace

std::uint64_t SpinWindow::ns() const { return std::clamp(late_ns_ + margin_ns, min_ns, max_ns); }

// Held within the window's range, so that a spell of very late sleeps (a loaded machine)
// is forgotten as quickly as it came.
void SpinWindow::learn(std::uint64_t late_ns) {
    if (late_ns > late_ns_)
        late_ns_ = std::min(late_ns_ + step_up_ns, max_ns);
    else
        late_ns_ -= std::min(late_ns_, step_down_ns);
}

LinuxClock::LinuxClock() : start_ns_(now_ns()) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // wake-ups as asked, not 50 us late
}

std::uint64_t LinuxClock::now_us() { return (now_ns() - start_ns_) / 1000; }

void LinuxClock::mark() { mark_ns_ = now_ns(); }

void LinuxClock::wait_ms(unsigned ms) { wait_ns(std::uint64_t{ms} * 1'000'000u); }

void LinuxClock::wait_us(unsigned us) { wait_ns(std::uint64_t{us} * 1'000u); }

// Each wait runs from the later of the previous deadline and now (or the mark), so no
// interval is shorter than asked and small overshoots do not add up. The clock sleeps until
// the spin window before the deadline and finishes on the clock.
void LinuxClock::wait_ns(std::uint64_t ns) {
    const std::optional<std::uint64_t> mark = std::exchange(mark_ns_, std::nullopt);
    if (ns == 0) {
        end_if_stop_requested();
        return;
    }
    std::uint64_t now = now_ns();
    deadline_ns_ = std::max(deadline_ns_, mark.value_or(now)) + ns;
    const std::uint64_t window = spin_.ns();
    if (deadline_ns_ > now + window) {
        const std::uint64_t wake = deadline_ns_ - window;
        sleep_until(wake);
        now = now_ns();
        spin_.learn(now - wake);
    } else {
        spin_.learn(0);  // nothing to learn from: narrow a little, so a wide window cannot stick
    }
    while (now < deadline_ns_) now = now_ns();
    end_if_stop_requested();
}

SleepingClock::SleepingClock() : start_ns_(now_ns()) {}

std::uint64_t SleepingClock::now_us() { return (now_ns() - start_ns_) / 1000; }

void SleepingClock::wait_ms(unsigned ms) { wait_ns(std::uint64_t{ms} * 1'000'000u); }

void SleepingClock::wait_us(unsigned us) { wait_ns(std::uint64_t{us} * 1'000u); }

// As the precise clock, each wait runs from the later of the previous deadline and now.
void SleepingClock::wait_ns(std::uint64_t ns) {
    deadline_ns_ = std::max(deadline_ns_, now_ns()) + ns;
    if (ns != 0) sleep_until(deadline_ns_);
    end_if_stop_requested();
}

}  // namespace qt
