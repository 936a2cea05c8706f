// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle on an FTDI chip in synchronous bit-bang mode. Each block becomes one waveform with
// the bit-bang clock as the link's time base, written as one stream; its samples are read from
// what the chip returns. Single steps wait in a block of their own until a sample, a flush or
// the end of a pass sends them: the waits are the chip's to time, none is the host's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/bitbang_clock.h"
#include "platform/cradle.h"
#include "platform/pin_wiring.h"
#include "platform/sync_bitbang.h"
#include "platform/waveform.h"

namespace qt {

class FtdiCradle final : public Cradle {
public:
    // The chip set up for the link's phases, or why it cannot hold them.
    static std::variant<std::unique_ptr<FtdiCradle>, std::string> start(
        std::unique_ptr<SyncBitBang> chip, const PinWiring& wiring, const Phases& phases);

    void take(bool clock_high, bool data_high) override;
    void lines(bool clock_high, bool data_high) override;
    void release(bool clock_high) override;
    void clock(bool high) override;
    bool sample() override;
    void hold() override;
    void wait(unsigned units) override;
    void wait(unsigned units, const std::function<void()>& meanwhile) override;
    Samples run(const LineBlock& block) override;
    void flush() override;
    std::optional<std::string> end_pass() override;
    const Phases& phases() const override { return phases_; }

    const BitBangClock& bitbang_clock() const { return clock_; }
    std::uint64_t periods_sent() const { return periods_; }
    std::uint64_t streams_sent() const { return streams_; }

private:
    FtdiCradle(std::unique_ptr<SyncBitBang> chip, const PinWiring& wiring, const Phases& phases,
               const BitBangClock& clock)
        : chip_(std::move(chip)), wiring_(wiring), phases_(phases), clock_(clock) {}
    void step(const LineStep& s) { pending_.push_back(s); }

    std::unique_ptr<SyncBitBang> chip_;
    PinWiring wiring_;
    Phases phases_;
    BitBangClock clock_;
    LineLevels levels_;
    std::vector<LineStep> pending_;  // single steps not yet sent
    std::vector<std::uint8_t> returned_;
    std::optional<std::string> fault_;
    std::uint64_t periods_ = 0;
    std::uint64_t streams_ = 0;
};

}  // namespace qt
