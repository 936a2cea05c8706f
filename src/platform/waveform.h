// SPDX-License-Identifier: GPL-3.0-or-later
// A block of line steps as one synchronous bit-bang stream: one byte a bit-bang clock period,
// each byte the pin levels for that period. The chip reads the pins just before it puts out
// each byte, so the sample of byte i shows the lines as byte i - 1 left them: a sample of the
// data line is read from the first byte after the change it must see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitbang_clock.h"
#include "platform/cradle.h"
#include "platform/pin_wiring.h"

namespace qt {

// The lines as the link left them, driven high (released) or low.
struct LineLevels {
    bool clock_high = true;
    bool data_high = true;
};

class Waveform {
public:
    // The lines as the last block left them hold until this block's first byte.
    Waveform(const PinWiring& wiring, const BitBangClock& clock, const Phases& phases,
             LineLevels start);

    void add(const LineBlock& block);
    void add(const LineStep& step);

    // The stream, with a byte for its last sample to be read from.
    const std::vector<std::uint8_t>& bytes();
    // The data line's level at each sample, from what the chip sent back for the stream.
    Samples decode(std::span<const std::uint8_t> returned) const;
    LineLevels levels() const { return levels_; }

    // The bit-bang bus pins that are outputs: clock out and data out.
    static std::uint8_t output_mask(const PinWiring& wiring);

private:
    void lines(LineLevels levels);
    void wait_periods(std::size_t from, std::uint64_t periods);
    void emit() { bytes_.push_back(pins_); }

    PinWiring wiring_;
    BitBangClock clock_;
    Phases phases_;
    LineLevels levels_;
    std::uint8_t pins_;
    std::vector<std::uint8_t> bytes_;
    std::size_t now_ = 0;          // the period a wait starts from: the last change or wait's end
    std::ptrdiff_t changed_ = -1;  // the byte that set the lines as they stand; -1: before
    std::size_t clock_edge_ = 0;   // the byte that last moved the clock
    std::vector<std::size_t> sample_at_;
};

}  // namespace qt
