// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle a scenario is made with, so that a pager on the scenario's own clock can go in
// later, and one pager after another can be put in and taken out.
#pragma once

#include <memory>

#include "sim/pager.h"

namespace qt::test {

struct Slot final : Port {
    std::unique_ptr<sim::Pager> pager;
    std::array<std::uint16_t, 2> bios_bases() override { return pager->bios_bases(); }
    void out(std::uint16_t port, std::uint8_t value) override { pager->out(port, value); }
    std::uint8_t in(std::uint16_t port) override { return pager->in(port); }
    void end_pass() override { pager->end_pass(); }
};

// A pager whose bytes count up from 0x30, locked to the agent code given (0: blank).
inline sim::Memory pager_with_code(std::uint8_t code) {
    sim::Memory m{};
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(0x30 + i);
    m[58] = code;
    return m;
}

}  // namespace qt::test
