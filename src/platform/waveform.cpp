// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/waveform.h"

#include <algorithm>

namespace qt {

namespace {

std::uint8_t pins_of(const PinWiring& wiring, LineLevels levels) {
    return static_cast<std::uint8_t>(
        (wiring.clock_pin_level(levels.clock_high) ? 1u << wiring.clock_pin : 0u) |
        (wiring.data_out_pin_level(levels.data_high) ? 1u << wiring.data_out_pin : 0u));
}

}  // namespace

Waveform::Waveform(const PinWiring& wiring, const BitBangClock& clock, const Phases& phases,
                   LineLevels start)
    : wiring_(wiring),
      clock_(clock),
      phases_(phases),
      levels_(start),
      pins_(pins_of(wiring, start)) {}

std::uint8_t Waveform::output_mask(const PinWiring& wiring) {
    return static_cast<std::uint8_t>(1u << wiring.clock_pin | 1u << wiring.data_out_pin);
}

void Waveform::add(const LineBlock& block) {
    for (const LineStep& step : block.steps()) add(step);
}

// Each change of the lines is one byte, so it lasts at least one period; a wait counts from
// the change (the byte's own period included), so the phase lasts what was asked and no more.
void Waveform::lines(LineLevels levels) {
    if (levels.clock_high != levels_.clock_high) clock_edge_ = bytes_.size();
    levels_ = levels;
    pins_ = pins_of(wiring_, levels);
    now_ = bytes_.size();
    changed_ = static_cast<std::ptrdiff_t>(now_);
    emit();
}

void Waveform::wait_periods(std::size_t from, std::uint64_t periods) {
    const std::size_t end = from + static_cast<std::size_t>(periods);
    if (bytes_.size() < end) bytes_.resize(end, pins_);
    now_ = std::max(now_, end);
}

void Waveform::add(const LineStep& step) {
    switch (step.op) {
        case LineStep::Op::take:
        case LineStep::Op::lines: lines({step.clock_high, step.data_high}); break;
        // Released, the data out pin no longer pulls the line: the pager drives it.
        case LineStep::Op::release: lines({step.clock_high, true}); break;
        case LineStep::Op::clock: lines({step.clock_high, levels_.data_high}); break;
        case LineStep::Op::sample:
            // Not before the byte after the change: the chip reads the pins before it sets them.
            sample_at_.push_back(std::max(now_, static_cast<std::size_t>(changed_ + 1)));
            break;
        case LineStep::Op::hold:
            wait_periods(clock_edge_, clock_.periods(phases_.read_half_us));
            break;
        case LineStep::Op::wait: wait_periods(now_, step.units * clock_.periods_per_unit); break;
    }
}

const std::vector<std::uint8_t>& Waveform::bytes() {
    if (!sample_at_.empty() && bytes_.size() <= sample_at_.back())
        bytes_.resize(sample_at_.back() + 1, pins_);
    return bytes_;
}

Samples Waveform::decode(std::span<const std::uint8_t> returned) const {
    Samples samples;
    samples.reserve(sample_at_.size());
    for (const std::size_t at : sample_at_) {
        const bool pin = at < returned.size() && (returned[at] >> wiring_.data_in_pin & 1u) != 0;
        samples.push_back(wiring_.data_in_high(pin));
    }
    return samples;
}

}  // namespace qt
