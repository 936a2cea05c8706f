// SPDX-License-Identifier: GPL-3.0-or-later
// The machine of a run nobody watches: every key wait answered with ENTER, the test clock and
// speaker, and the simulated pager kept in a file, for children that a test kills at random.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/parallel_cradle.h"
#include "platform/platform.h"
#include "sim/cradle_file.h"
#include "support/doubles.h"

namespace qt::test {

struct AlwaysEnter final : KeySource {
    bool waiting() override { return false; }
    std::uint16_t next() override { return key::enter; }
};

class Unattended {
public:
    explicit Unattended(const std::string& pager_file) : pager_(opened(pager_file, clock)) {}

    Console console{0x07};
    AlwaysEnter keys;
    Keyboard keyboard{keys, console};
    TestClock clock;
    TestSpeaker speaker{clock};

private:
    // The pager's file must open: the child ends with status 2 otherwise.
    static std::unique_ptr<sim::Pager> opened(const std::string& file, Clock& clock) {
        auto pager = sim::open_pager_file(file, clock, 1000);
        if (!std::holds_alternative<std::unique_ptr<sim::Pager>>(pager)) std::_Exit(2);
        return std::get<std::unique_ptr<sim::Pager>>(std::move(pager));
    }
    std::unique_ptr<sim::Pager> pager_;
    ParallelCradle cradle_{*pager_, clock, Phases{}, pager_->bios_bases()};

public:
    Platform pf{console, keyboard, clock, speaker, cradle_};
};

}  // namespace qt::test
