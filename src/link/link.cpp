// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link.h"

namespace qt {

// ---- start and stop conditions ----

std::optional<std::size_t> Link::start(std::uint8_t address, bool sense) {
    block_.take(true, true);  // bus free: clock high, data high
    block_.wait(1);
    const std::optional<std::size_t> free =
        sense ? std::optional<std::size_t>(block_.sample()) : std::nullopt;
    block_.take(true, false);  // data falls, clock high: start
    block_.wait(1);
    block_.take(false, false);  // clock low, data low
    block_.wait(1);
    W_byte(address);
    block_.wait(1);
    return free;
}

void Link::startw() { (void)start(0x4E, false); }
std::size_t Link::startw_line_free() { return *start(0x4E, true); }
void Link::startr() { (void)start(0x4F, false); }

// After R_byte the clock rises with data low: the ninth clock of its byte. Then data rises
// while the clock is high: the stop condition, bus free.
void Link::stop() {
    block_.take(true, false);  // clock high, data low
    block_.wait(1);
    block_.take(true, true);  // clock high, data high
    block_.wait(1);
}

// ---- bytes ----

void Link::clock_pulse() {
    block_.clock(true);
    block_.wait(1);
    block_.clock(false);
    block_.wait(1);
}

// Each clock: 1 unit of set-up with the clock low, 1 unit high, 1 unit low.
void Link::W_byte(std::uint8_t o_data) {
    for (int bit = 7; bit >= 0; --bit) {
        block_.lines(false, (o_data >> bit & 1) != 0);  // clock low, data the bit
        block_.wait(1);
        clock_pulse();
    }
    block_.lines(false, false);  // ninth clock, data held low
    block_.wait(1);
    clock_pulse();
    // clock low, data low
}

// The pager drives the data line; the link samples it with the clock high, each phase as short
// as the byte read's half-period allows.
Link::ByteRead Link::R_byte() {
    block_.release(false);  // clock low, data released
    block_.hold();          // since the last byte's ninth clock fell
    ByteRead read{block_.samples()};
    for (int i = 0; i < 8; ++i) {
        block_.clock(true);
        block_.hold();
        (void)block_.sample();
        block_.clock(false);
        block_.hold();
    }
    return read;
}

Samples Link::run() {
    Samples samples = cradle_.run(block_);
    block_.clear();
    return samples;
}

std::uint8_t Link::byte(const Samples& samples, ByteRead read) {
    std::uint8_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = static_cast<std::uint8_t>(value << 1 | (samples.at(read.first_sample + i) ? 1 : 0));
    return value;
}

}  // namespace qt
