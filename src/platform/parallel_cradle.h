// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle on a parallel port: the clock and data lines are two bits of the data register and
// the data line reads back through a bit of the status register. Which bit is which line is one
// row of wiring; the port bases are the ones the BIOS lists, taken at start and again for each
// transfer that asks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/clock.h"
#include "platform/cradle.h"
#include "platform/port.h"

namespace qt {

// One cable: the data register bits that pull the clock and data lines low (the cradle inverts
// both), the status bit that is set while the data line is low, and the register's other bits.
struct Wiring {
    std::uint8_t clock_low;     // data register bit: 1 holds the clock line low
    std::uint8_t data_low;      // data register bit: 1 pulls the data line low
    std::uint8_t sense_low;     // status register bit: 1 while the data line is low
    std::uint8_t rest_writing;  // the other data register bits while the link drives the bus
    std::uint8_t rest_reading;  // ... and while it reads the pager's bits
};

// The programming cradle: clock out D0, data out D1, data in status bit 3, all inverted.
inline constexpr Wiring cradle_wiring{0x01, 0x02, 0x08, 0x1C, 0xFC};

class ParallelCradle final : public Cradle {
public:
    // On a port someone else keeps, or on one of its own. The bases stand at none (0: nothing
    // is driven and the data line reads high) until they are taken.
    ParallelCradle(Port& port, Clock& clock, Phases phases,
                   std::array<std::uint16_t, 2> bases = {});
    ParallelCradle(std::unique_ptr<Port> port, Clock& clock, Phases phases);

    // Each step is one write of the data register, or one read of the status register. take
    // and release set every bit; lines and clock keep the other bits of the last write.
    void take(bool clock_high, bool data_high) override;
    void lines(bool clock_high, bool data_high) override;
    void release(bool clock_high) override;
    void clock(bool high) override;
    bool sample() override;
    // The port's accesses are slow enough for the shortest half-period asked of them (0); a
    // longer one is waited from the last clock edge.
    void hold() override;
    void wait(unsigned units) override;
    void wait(unsigned units, const std::function<void()>& meanwhile) override;
    // The steps above, made inline: a step calls nothing but the port or the clock.
    Samples run(const LineBlock& block) override;

    // The end of a pass, told to the port even where there is none; then the port's first
    // failed access since the last pass, if any.
    std::optional<std::string> end_pass() override;
    std::optional<std::string> unreachable() const override { return port_.unreachable(); }
    void take_bases() override { Lpt_addr = port_.bios_bases(); }
    const Phases& phases() const override { return phases_; }
    Clock* use_clock(Clock& clock) override;

    // The first and second port's bases; the link uses the first only.
    std::array<std::uint16_t, 2> Lpt_addr{};

private:
    void write(std::uint8_t value);
    std::uint8_t lines_bits(bool clock_high, bool data_high) const;

    std::unique_ptr<Port> own_;
    Port& port_;
    Clock* clock_;
    Phases phases_;
    Wiring wiring_ = cradle_wiring;
    std::uint8_t copy_;          // the data register as last written
    std::uint64_t edge_us_ = 0;  // when the clock last moved
};

// The steps are defined here, inline, for run() in parallel_cradle.cpp.

inline std::uint8_t ParallelCradle::lines_bits(bool clock_high, bool data_high) const {
    return static_cast<std::uint8_t>((clock_high ? 0 : wiring_.clock_low) |
                                     (data_high ? 0 : wiring_.data_low));
}

inline void ParallelCradle::write(std::uint8_t value) {
    if (phases_.read_half_us != 0 && ((value ^ copy_) & wiring_.clock_low) != 0)
        edge_us_ = clock_->now_us();
    copy_ = value;
    if (Lpt_addr[0] != 0) port_.out(Lpt_addr[0], value);
}

inline void ParallelCradle::take(bool clock_high, bool data_high) {
    write(static_cast<std::uint8_t>(wiring_.rest_writing | lines_bits(clock_high, data_high)));
}

inline void ParallelCradle::release(bool clock_high) {
    write(static_cast<std::uint8_t>(wiring_.rest_reading | lines_bits(clock_high, true)));
}

inline void ParallelCradle::lines(bool clock_high, bool data_high) {
    const auto others = static_cast<std::uint8_t>(copy_ & ~(wiring_.clock_low | wiring_.data_low));
    write(static_cast<std::uint8_t>(others | lines_bits(clock_high, data_high)));
}

inline void ParallelCradle::clock(bool high) {
    const auto others = static_cast<std::uint8_t>(copy_ & ~wiring_.clock_low);
    write(static_cast<std::uint8_t>(others | (high ? 0 : wiring_.clock_low)));
}

inline bool ParallelCradle::sample() {
    if (Lpt_addr[0] == 0) return true;
    return (port_.in(static_cast<std::uint16_t>(Lpt_addr[0] + 1)) & wiring_.sense_low) == 0;
}

inline void ParallelCradle::hold() {
    if (phases_.read_half_us == 0) return;
    const std::uint64_t held = clock_->now_us() - edge_us_;
    if (held < phases_.read_half_us)
        clock_->wait_us(static_cast<unsigned>(phases_.read_half_us - held));
}

inline void ParallelCradle::wait(unsigned units) { clock_->wait_us(units * phases_.unit_us); }

}  // namespace qt
