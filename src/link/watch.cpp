// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/watch.h"

#include <algorithm>

#include "link/passes.h"

namespace qt {

namespace {

// The cradle's waits on the looking clock while a look runs.
class OnClock {
public:
    OnClock(Cradle& cradle, Clock& clock) : cradle_(cradle), before_(cradle.use_clock(clock)) {}
    ~OnClock() {
        if (before_ != nullptr) (void)cradle_.use_clock(*before_);
    }
    OnClock(const OnClock&) = delete;
    OnClock& operator=(const OnClock&) = delete;

private:
    Cradle& cradle_;
    Clock* before_;
};

}  // namespace

bool CradleWatch::answers() {
    const OnClock looking(cradle_, clock_);
    return look_for_pager(cradle_).answered;
}

bool CradleWatch::agent_code_gone() {
    const OnClock looking(cradle_, clock_);
    Link link(cradle_);
    link.startw();
    const Block bytes = block_read(link, pager_agent_code - pager_agent_code % block_stride);
    const bool port_failed = cradle_.end_pass().has_value();
    const std::size_t at = pager_agent_code % block_stride;
    return !port_failed && bytes[at] == 0xFF && bytes[at + 1] == 0xFF;
}

void CradleWatch::rest(std::uint64_t since_us) {
    const std::uint64_t every_us =
        std::max<std::uint64_t>(std::uint64_t{look_every_units} * cradle_.phases().unit_us,
                                std::uint64_t{fastest_look_ms} * 1000);
    const std::uint64_t spent_us = clock_.now_us() - since_us;
    if (spent_us < every_us) clock_.wait_us(static_cast<unsigned>(every_us - spent_us));
}

bool CradleWatch::wait_for_pager(const std::function<bool()>& over,
                                 const std::function<void()>& missed) {
    while (!over()) {
        const std::uint64_t start = clock_.now_us();
        if (answers()) return true;
        if (missed) missed();
        rest(start);
    }
    return false;
}

bool CradleWatch::wait_until_taken_out(const std::function<bool()>& over) {
    int misses = 0;
    while (!over()) {
        const std::uint64_t start = clock_.now_us();
        misses = answers() ? 0 : misses + 1;
        if (misses >= misses_for_gone) {
            if (agent_code_gone()) return true;
            // The read did not confirm the removal, so three new misses in a row must come before
            // the next one.
            misses = 0;
        }
        rest(start);
    }
    return false;
}

}  // namespace qt
