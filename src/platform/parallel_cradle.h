// SPDX-License-Identifier: GPL-3.0-or-later
// The two wires of the cradle as the byte sequences drive them: set clock, set data, read data,
// wait. Which register bit is which line is one row of wiring; the sequences never see a port.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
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

enum class Rest { writing, reading };

class Lines {
public:
    // Base 0 is no port: nothing is driven and the data line reads high.
    Lines(Port& port, std::uint16_t base, const Wiring& wiring, Clock& clock, unsigned unit_us)
        : port_(port),
          base_(base),
          wiring_(wiring),
          clock_(clock),
          unit_us_(unit_us),
          copy_(wiring.rest_writing) {}

    // Each is one write of the data register. set_register sets every bit; the others keep the
    // bits of the last write.
    void set_register(Rest rest, bool clock_high, bool data_high);
    void set_lines(bool clock_high, bool data_high);
    void set_clock(bool high);
    bool data_high();  // one read of the status register

    void wait_units(unsigned units);  // of the link's unit wait
    // The same wait, measured from its call; meanwhile runs inside it, so that work such as
    // painting the screen does not lengthen the link's timing when the wait is long enough.
    void wait_units(unsigned units, const std::function<void()>& meanwhile);

    // The end of a pass, told to the port even where there is none; then the port's first
    // failed access since the last pass, if any.
    std::optional<std::string> end_pass();

private:
    void write(std::uint8_t value);
    std::uint8_t lines_bits(bool clock_high, bool data_high) const;

    Port& port_;
    std::uint16_t base_;
    Wiring wiring_;
    Clock& clock_;
    unsigned unit_us_;
    std::uint8_t copy_;  // the data register as last written
};

}  // namespace qt
