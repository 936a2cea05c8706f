// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallel_cradle.h"

namespace qt {

std::uint8_t Lines::lines_bits(bool clock_high, bool data_high) const {
    return static_cast<std::uint8_t>((clock_high ? 0 : wiring_.clock_low) |
                                     (data_high ? 0 : wiring_.data_low));
}

void Lines::write(std::uint8_t value) {
    copy_ = value;
    if (base_ != 0) port_.out(base_, value);
}

void Lines::set_register(Rest rest, bool clock_high, bool data_high) {
    const std::uint8_t others = rest == Rest::writing ? wiring_.rest_writing : wiring_.rest_reading;
    write(static_cast<std::uint8_t>(others | lines_bits(clock_high, data_high)));
}

void Lines::set_lines(bool clock_high, bool data_high) {
    const auto others = static_cast<std::uint8_t>(copy_ & ~(wiring_.clock_low | wiring_.data_low));
    write(static_cast<std::uint8_t>(others | lines_bits(clock_high, data_high)));
}

void Lines::set_clock(bool high) {
    const auto others = static_cast<std::uint8_t>(copy_ & ~wiring_.clock_low);
    write(static_cast<std::uint8_t>(others | (high ? 0 : wiring_.clock_low)));
}

bool Lines::data_high() {
    if (base_ == 0) return true;
    return (port_.in(static_cast<std::uint16_t>(base_ + 1)) & wiring_.sense_low) == 0;
}

void Lines::wait_units(unsigned units) { clock_.wait_us(units * unit_us_); }

void Lines::wait_units(unsigned units, const std::function<void()>& meanwhile) {
    clock_.mark();
    meanwhile();
    clock_.wait_us(units * unit_us_);
}

std::optional<std::string> Lines::end_pass() {
    port_.end_pass();
    return port_.take_fault();
}

}  // namespace qt
