// The two-wire link to the pager: clock on D0, data on D1 of the data register (the cradle
// inverts both), data back on bit 3 of the status register. Whole bytes go out; a copy of the
// last one is kept so that a byte's bits change only the two line bits.
#pragma once

#include <cstdint>

#include "core/system.h"

namespace qt {

class Link {
public:
    explicit Link(System& sys) : sys_(sys) {}

    void startw();                     // start condition, then the write address 0x4E
    void startr();                     // start condition, then the read address 0x4F
    void W_byte(std::uint8_t o_data);  // eight bits and a ninth clock held low; no acknowledge
    std::uint8_t R_byte();             // eight bits as fast as the port goes; no ninth clock
    void stop();                       // a clock pulse with data low, then the stop condition

    void wait_units(unsigned units);  // of the link's unit wait

private:
    void start(std::uint8_t address);
    void out(std::uint8_t value);
    bool data_line_high();

    System& sys_;
    std::uint8_t copy_ = 0x1C;  // the data register as last written: bus free
};

}  // namespace qt
