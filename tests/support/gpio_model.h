// SPDX-License-Identifier: GPL-3.0-or-later
// A GPIO chip below libgpiod: lines requested once each as an output or an input, set and read
// only while requested, released. Three of its lines go to the cradle through a cable (as the
// parallel port's: the far side sees D0 = 1 holding the clock low, D1 = 1 pulling data low, and
// status bit 3 = 1 while data is low), so the simulated pager checks every phase.
#pragma once

#include <map>
#include <string>

#include "platform/gpio_cradle.h"
#include "platform/gpio_lines.h"
#include "platform/pin_wiring.h"
#include "platform/port.h"

namespace qt::test {

struct GpioModelLines {
    enum class Use { output, input };
    std::map<unsigned, Use> requested;
    std::map<unsigned, bool> levels;  // of the outputs
    long requests = 0, releases = 0, sets = 0, gets = 0;
    unsigned busy_line = ~0u;  // held by another program: EBUSY
    long fail_after_sets = -1;  // sets that work before every set fails with EIO
};

class GpioModel final : public GpioChip {
public:
    // The lines' record outlives the chip, so that a test sees what was released.
    GpioModel(GpioModelLines& lines, Port& far_side, const GpioPins& pins, const PinWiring& wiring,
              unsigned line_count = 54)
        : lines_(lines), far_side_(far_side), pins_(pins), wiring_(wiring), count_(line_count) {}

    std::string name() const override { return "gpiochip0"; }
    unsigned line_count() const override { return count_; }
    int request_output(unsigned offset, bool level) override;
    int request_input(unsigned offset) override;
    int set(unsigned offset, bool level) override;
    int get(unsigned offset, bool& level) override;
    void release(unsigned offset) override;

private:
    int request(unsigned offset, GpioModelLines::Use use);
    void drive();

    GpioModelLines& lines_;
    Port& far_side_;
    GpioPins pins_;
    PinWiring wiring_;
    unsigned count_;
};

}  // namespace qt::test
