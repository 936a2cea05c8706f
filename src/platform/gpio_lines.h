// SPDX-License-Identifier: GPL-3.0-or-later
// A GPIO chip as the cradle sees it: lines requested as outputs or inputs, set and read, and
// released. Each call returns 0 or an errno value. The libgpiod wrapper is the only code that
// reaches the chip; tests stand a model of line requests in its place.
#pragma once

#include <string>

namespace qt {

class GpioChip {
public:
    virtual ~GpioChip() = default;

    virtual std::string name() const = 0;  // "gpiochip0", for messages
    virtual unsigned line_count() const = 0;
    virtual int request_output(unsigned offset, bool level) = 0;
    virtual int request_input(unsigned offset) = 0;
    virtual int set(unsigned offset, bool level) = 0;
    virtual int get(unsigned offset, bool& level) = 0;
    virtual void release(unsigned offset) = 0;
};

}  // namespace qt
