// SPDX-License-Identifier: GPL-3.0-or-later
// An FTDI chip in synchronous bit-bang mode, below libftdi: each byte written goes on the pins
// for one period of the bit-bang clock, and the pins are read just before it. On the pins, a
// cable to the cradle: the far side sees the cradle's lines as the parallel port would drive
// them (D0 = 1 holds the clock low, D1 = 1 pulls data low, status bit 3 = 1 while data is low),
// so the simulated pager checks every phase on the clock the bytes advance.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/pin_wiring.h"
#include "platform/port.h"
#include "platform/sync_bitbang.h"

namespace qt::test {

class BitBangModel final : public SyncBitBang {
public:
    BitBangModel(Port& far_side, Clock& clock, const BitBangChip& chip, const PinWiring& wiring)
        : far_side_(far_side), clock_(clock), chip_(chip), wiring_(wiring) {}

    const BitBangChip& chip() const override { return chip_; }
    std::string device() const override { return std::string(chip_.name) + " (model)"; }
    std::optional<std::string> start(std::uint8_t output_mask, std::uint32_t rate_hz) override;
    std::optional<std::string> exchange(std::span<const std::uint8_t> out,
                                        std::vector<std::uint8_t>& in) override;
    void end_pass() override { far_side_.end_pass(); }

    std::uint8_t output_mask = 0;
    std::uint32_t rate_hz = 0;
    std::uint64_t bytes = 0;      // written, over every exchange
    std::uint64_t exchanges = 0;
    long fail_at_exchange = -1;  // this exchange (0 first) and every later one fail
    // The cradle line states the far side was given, one per change: 'c'/'C' clock low/high,
    // then 'd'/'D' data low/high (as the PC drives it).
    std::vector<std::string> states;
    bool keep_states = false;

private:
    void put(std::uint8_t pins);
    void advance_to(std::uint64_t ticks);

    Port& far_side_;
    Clock& clock_;
    BitBangChip chip_;
    PinWiring wiring_;
    std::uint64_t ticks_ = 0;     // periods played since the model was made
    std::uint64_t told_us_ = 0;   // of them, the time the clock has been moved on by
    std::optional<std::uint8_t> register_;
    std::uint8_t last_out_ = 0;
    bool line_low_ = false;       // the data line as the far side last left it
};

}  // namespace qt::test
