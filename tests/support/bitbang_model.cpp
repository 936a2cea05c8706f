// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bitbang_model.h"

#include <algorithm>

namespace qt::test {

std::optional<std::string> BitBangModel::start(std::uint8_t mask, std::uint32_t rate) {
    output_mask = mask;
    rate_hz = rate;
    return std::nullopt;
}

// The clock shows the start of the current period, in whole microseconds; it is moved on
// only when the far side is about to look.
void BitBangModel::advance_to(std::uint64_t ticks) {
    const std::uint64_t us = ticks * 1'000'000 / rate_hz;
    if (us > told_us_) clock_.wait_us(static_cast<unsigned>(us - told_us_));
    told_us_ = std::max(told_us_, us);
}

void BitBangModel::put(std::uint8_t pins) {
    const bool clock_high = ((pins >> wiring_.clock_pin & 1u) != 0) != wiring_.clock_inverted;
    const bool data_high = ((pins >> wiring_.data_out_pin & 1u) != 0) != wiring_.data_out_inverted;
    // The parallel port's writing bytes: D2 to D4 set.
    const auto value =
        static_cast<std::uint8_t>(0x1C | (clock_high ? 0 : 0x01) | (data_high ? 0 : 0x02));
    if (register_ == value) return;
    register_ = value;
    advance_to(ticks_);
    const std::uint16_t base = far_side_.bios_bases()[0];
    far_side_.out(base, value);
    line_low_ = (far_side_.in(static_cast<std::uint16_t>(base + 1)) & 0x08) != 0;
    if (keep_states) states.push_back(std::string(clock_high ? "C" : "c") + (data_high ? "D" : "d"));
}

std::optional<std::string> BitBangModel::exchange(std::span<const std::uint8_t> out,
                                                  std::vector<std::uint8_t>& in) {
    if (rate_hz == 0) return "not in synchronous bit-bang mode";
    if (fail_at_exchange >= 0 && static_cast<long>(exchanges) >= fail_at_exchange)
        return "usb bulk write failed";
    ++exchanges;
    in.resize(out.size());
    const auto data_in_bit = static_cast<std::uint8_t>(1u << wiring_.data_in_pin);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Read first, then put out: the outputs read back as driven.
        const bool pin = line_low_ == wiring_.data_in_inverted;
        in[i] = static_cast<std::uint8_t>((last_out_ & output_mask) | (pin ? data_in_bit : 0));
        put(out[i]);
        last_out_ = out[i];
        ++ticks_;
    }
    bytes += out.size();
    advance_to(ticks_);  // the stream has played out
    return std::nullopt;
}

}  // namespace qt::test
