// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link.h"

namespace qt {

// ---- start and stop conditions ----

bool Link::start(std::uint8_t address, bool sense) {
    lines_.set_register(Rest::writing, true, true);  // bus free: clock high, data high
    wait_units(1);
    const bool line_free = !sense || lines_.data_high();
    lines_.set_register(Rest::writing, true, false);  // data falls, clock high: start
    wait_units(1);
    lines_.set_register(Rest::writing, false, false);  // clock low, data low
    wait_units(1);
    W_byte(address);
    wait_units(1);
    return line_free;
}

void Link::startw() { start(0x4E, false); }
bool Link::startw_line_free() { return start(0x4E, true); }
void Link::startr() { start(0x4F, false); }

// After R_byte the clock rises with data low: the ninth clock of its byte. Then data rises
// while the clock is high: the stop condition, bus free.
void Link::stop() {
    lines_.set_register(Rest::writing, true, false);  // clock high, data low
    wait_units(1);
    lines_.set_register(Rest::writing, true, true);  // clock high, data high
    wait_units(1);
}

// ---- bytes ----

void Link::clock_pulse() {
    lines_.set_clock(true);
    wait_units(1);
    lines_.set_clock(false);
    wait_units(1);
}

// Each clock: 1 unit of set-up with the clock low, 1 unit high, 1 unit low.
void Link::W_byte(std::uint8_t o_data) {
    for (int bit = 7; bit >= 0; --bit) {
        lines_.set_lines(false, (o_data >> bit & 1) != 0);  // clock low, data the bit
        wait_units(1);
        clock_pulse();
    }
    lines_.set_lines(false, false);  // ninth clock, data held low
    wait_units(1);
    clock_pulse();
    // clock low, data low
}

// The pager drives the data line; the link samples it with the clock high, without waits.
std::uint8_t Link::R_byte() {
    std::uint8_t value = 0;
    lines_.set_register(Rest::reading, false, true);  // clock low, data released
    for (int i = 0; i < 8; ++i) {
        value = static_cast<std::uint8_t>(value << 1);
        lines_.set_clock(true);
        if (lines_.data_high()) value |= 1;
        lines_.set_clock(false);
    }
    return value;
}

}  // namespace qt
