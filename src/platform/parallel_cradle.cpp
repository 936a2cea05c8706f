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

void ParallelCradle::wait(unsigned units, const std::function<void()>& meanwhile) {
    clock_->mark();
    meanwhile();
    clock_->wait_us(units * phases_.unit_us);
}

Samples ParallelCradle::run(const LineBlock& block) { return run_steps(*this, block); }

std::optional<std::string> ParallelCradle::end_pass() {
    port_.end_pass();
    return port_.take_fault();
}

Clock* ParallelCradle::use_clock(Clock& clock) { return std::exchange(clock_, &clock); }

}  // namespace qt
