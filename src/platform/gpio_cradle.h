// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle on three GPIO lines: clock out, data out and data in, the cable's inversions as a
// wiring row says. Every step goes to the lines at once and the waits are the link's own, on
// the host clock. The lines are released when the cradle goes, whichever way the program ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/clock.h"
#include "platform/cradle.h"
#include "platform/gpio_lines.h"
#include "platform/pin_wiring.h"

namespace qt {

struct GpioPins {
    unsigned clock;
    unsigned data_out;
    unsigned data_in;
};

// "CHIP:CLOCK,DATA_OUT,DATA_IN" into the chip's name and the three line offsets, or why not.
std::variant<std::pair<std::string, GpioPins>, std::string> parse_gpio_cradle(const std::string& name);

class GpioCradle final : public Cradle {
public:
    // The lines requested, the bus free; or why they cannot be had.
    static std::variant<std::unique_ptr<GpioCradle>, std::string> start(
        std::unique_ptr<GpioChip> chip, const GpioPins& pins, const PinWiring& wiring,
        const Phases& phases, Clock& clock);
    ~GpioCradle() override;
    GpioCradle(const GpioCradle&) = delete;
    GpioCradle& operator=(const GpioCradle&) = delete;

    void take(bool clock_high, bool data_high) override { lines(clock_high, data_high); }
    void lines(bool clock_high, bool data_high) override;
    void release(bool clock_high) override { lines(clock_high, true); }
    void clock(bool high) override;
    bool sample() override;
    void hold() override;
    void wait(unsigned units) override;
    void wait(unsigned units, const std::function<void()>& meanwhile) override;
    std::optional<std::string> end_pass() override;
    const Phases& phases() const override { return phases_; }
    Clock* use_clock(Clock& clock) override;

private:
    GpioCradle(std::unique_ptr<GpioChip> chip, const GpioPins& pins, const PinWiring& wiring,
               const Phases& phases, Clock& clock)
        : chip_(std::move(chip)), pins_(pins), wiring_(wiring), phases_(phases), clock_(&clock) {}
    void set(unsigned offset, bool level);
    void fault(unsigned offset, int err);

    std::unique_ptr<GpioChip> chip_;
    GpioPins pins_;
    PinWiring wiring_;
    Phases phases_;
    Clock* clock_;
    bool clock_high_ = true;
    bool data_high_ = true;
    std::uint64_t clock_edge_us_ = 0;
    int requested_ = 0;  // of the three lines, in the order clock, data out, data in
    std::optional<std::string> fault_;
};

}  // namespace qt
