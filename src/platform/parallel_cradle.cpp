// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallel_cradle.h"

#include <utility>

namespace qt {

ParallelCradle::ParallelCradle(Port& port, Clock& clock, Phases phases,
                               std::array<std::uint16_t, 2> bases)
    : Lpt_addr(bases),
      port_(port),
      clock_(&clock),
      phases_(phases),
      copy_(cradle_wiring.rest_writing) {}

ParallelCradle::ParallelCradle(std::unique_ptr<Port> port, Clock& clock, Phases phases)
    : own_(std::move(port)),
      port_(*own_),
      clock_(&clock),
      phases_(phases),
      copy_(cradle_wiring.rest_writing) {}

std::uint8_t ParallelCradle::lines_bits(bool clock_high, bool data_high) const {
    return static_cast<std::uint8_t>((clock_high ? 0 : wiring_.clock_low) |
                                     (data_high ? 0 : wiring_.data_low));
}

void ParallelCradle::write(std::uint8_t value) {
    if (((value ^ copy_) & wiring_.clock_low) != 0 && phases_.read_half_us != 0)
        edge_us_ = clock_->now_us();
    copy_ = value;
    if (Lpt_addr[0] != 0) port_.out(Lpt_addr[0], value);
}

void ParallelCradle::take(bool clock_high, bool data_high) {
    write(static_cast<std::uint8_t>(wiring_.rest_writing | lines_bits(clock_high, data_high)));
}

void ParallelCradle::release(bool clock_high) {
    write(static_cast<std::uint8_t>(wiring_.rest_reading | lines_bits(clock_high, true)));
}

void ParallelCradle::lines(bool clock_high, bool data_high) {
    const auto others = static_cast<std::uint8_t>(copy_ & ~(wiring_.clock_low | wiring_.data_low));
    write(static_cast<std::uint8_t>(others | lines_bits(clock_high, data_high)));
}

void ParallelCradle::clock(bool high) {
    const auto others = static_cast<std::uint8_t>(copy_ & ~wiring_.clock_low);
    write(static_cast<std::uint8_t>(others | (high ? 0 : wiring_.clock_low)));
}

bool ParallelCradle::sample() {
    if (Lpt_addr[0] == 0) return true;
    return (port_.in(static_cast<std::uint16_t>(Lpt_addr[0] + 1)) & wiring_.sense_low) == 0;
}

void ParallelCradle::hold() {
    if (phases_.read_half_us == 0) return;
    const std::uint64_t held = clock_->now_us() - edge_us_;
    if (held < phases_.read_half_us)
        clock_->wait_us(static_cast<unsigned>(phases_.read_half_us - held));
}

void ParallelCradle::wait(unsigned units) { clock_->wait_us(units * phases_.unit_us); }

void ParallelCradle::wait(unsigned units, const std::function<void()>& meanwhile) {
    clock_->mark();
    meanwhile();
    clock_->wait_us(units * phases_.unit_us);
}

std::optional<std::string> ParallelCradle::end_pass() {
    port_.end_pass();
    return port_.take_fault();
}

Clock* ParallelCradle::use_clock(Clock& clock) { return std::exchange(clock_, &clock); }

}  // namespace qt
