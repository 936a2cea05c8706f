// Waits. The system's waits are the only passage of time it knows.
#pragma once

#include <cstdint>

namespace qt {

class Clock {
public:
    virtual ~Clock() = default;
    virtual void wait_ms(unsigned ms) = 0;
    virtual void wait_us(unsigned us) = 0;
    virtual std::uint64_t now_us() = 0;  // since the clock was made
};

}  // namespace qt
