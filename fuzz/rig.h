// SPDX-License-Identifier: GPL-3.0-or-later
// The system on test doubles, without a folder of its own: cheap enough to make per input.
#pragma once

#include "core/system.h"
#include "platform/parallel_cradle.h"
#include "platform/platform.h"
#include "support/doubles.h"

namespace qt::fuzz {

struct Rig {
    Console console;
    test::ScriptKeys keys;
    Keyboard keyboard{keys, console};
    test::TestClock clock;
    test::TestSpeaker speaker{clock};
    NoPort port;
    ParallelCradle cradle{port, clock, Phases{}};
    Platform pf{console, keyboard, clock, speaker, cradle};
    State st{0x7095};
    System sys{st, pf};
};

}  // namespace qt::fuzz
