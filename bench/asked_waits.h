// SPDX-License-Identifier: GPL-3.0-or-later
// The real clock, adding up the waits asked of it: what the link mandates, against which its
// wall time is measured.
#pragma once

#include <cstdint>

#include "platform/linux_clock.h"

namespace qt {

class AskedWaits final : public Clock {
public:
    void wait_ms(unsigned ms) override {
        asked_us += std::uint64_t{ms} * 1000;
        clock_.wait_ms(ms);
    }
    void wait_us(unsigned us) override {
        asked_us += us;
        clock_.wait_us(us);
    }
    std::uint64_t now_us() override { return clock_.now_us(); }
    void mark() override { clock_.mark(); }

    std::uint64_t asked_us = 0;

private:
    LinuxClock clock_;
};

}  // namespace qt
