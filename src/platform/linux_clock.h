// Precise waits on the monotonic clock.
#pragma once

#include "platform/clock.h"

namespace qt {

class LinuxClock final : public Clock {
public:
    LinuxClock();
    void wait_ms(unsigned ms) override;
    void wait_us(unsigned us) override;
    std::uint64_t now_us() override;

private:
    std::uint64_t start_ns_;
    std::uint64_t deadline_ns_ = 0;
};

}  // namespace qt
