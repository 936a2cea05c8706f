// SPDX-License-Identifier: GPL-3.0-or-later
// The byte sequences of the two-wire link, written against the lines only: start conditions
// with the device address, bytes out and in, the stop condition. They are written into a block
// of line steps, which run() hands to the cradle whole; what the block sampled comes back then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/cradle.h"

namespace qt {

class Link {
public:
    // Room for blocks of up to block_steps line steps is taken at once, not as a block grows.
    explicit Link(Cradle& cradle, std::size_t block_steps = 0) : cradle_(cradle) {
        block_.reserve(block_steps);
    }

    // Where a byte read's bits are among the samples of its block.
    struct ByteRead {
        std::size_t first_sample;
    };

    void startw();  // start condition, then the write address 0x4E
    // As startw, sampling the data line once while the bus is free: low there, no pager can
    // answer (a line stuck low, a cable off). The sample's index in the block.
    std::size_t startw_line_free();
    void startr();                     // start condition, then the read address 0x4F
    void W_byte(std::uint8_t o_data);  // eight bits and a ninth clock held low; no acknowledge
    ByteRead R_byte();                 // eight bits at the byte read's half-period; no ninth clock
    void stop();                       // half a clock with data low, then the stop condition
    void wait_units(unsigned units) { block_.wait(units); }

    // The block so far, run on the cradle; a new block starts.
    Samples run();
    // The byte a read took, from its block's samples.
    static std::uint8_t byte(const Samples& samples, ByteRead read);

    Cradle& cradle() { return cradle_; }

private:
    std::optional<std::size_t> start(std::uint8_t address, bool sense);
    void clock_pulse();

    Cradle& cradle_;
    LineBlock block_;
};

}  // namespace qt
