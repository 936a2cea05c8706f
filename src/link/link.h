// SPDX-License-Identifier: GPL-3.0-or-later
// The byte sequences of the two-wire link, written against the lines only: start conditions
// with the device address, bytes out and in, the stop condition.
#pragma once

#include <cstdint>

#include "platform/parallel_cradle.h"

namespace qt {

class Link {
public:
    explicit Link(Lines& lines) : lines_(lines) {}

    void startw();  // start condition, then the write address 0x4E
    // As startw, reading the data line once while the bus is free: false when it reads low,
    // where no pager can answer (a line stuck low, a cable off).
    bool startw_line_free();
    void startr();                     // start condition, then the read address 0x4F
    void W_byte(std::uint8_t o_data);  // eight bits and a ninth clock held low; no acknowledge
    std::uint8_t R_byte();             // eight bits as fast as the port goes; no ninth clock
    void stop();                       // half a clock with data low, then the stop condition

    void wait_units(unsigned units) { lines_.wait_units(units); }
    void wait_units(unsigned units, const std::function<void()>& meanwhile) {
        lines_.wait_units(units, meanwhile);
    }

private:
    bool start(std::uint8_t address, bool sense);
    void clock_pulse();

    Lines& lines_;
};

}  // namespace qt
