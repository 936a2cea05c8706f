// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam between the system and the machine it runs on.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cradle.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace qt {

struct Platform {
    Console& console;
    Keyboard& keyboard;
    Clock& clock;
    Speaker& speaker;
    Cradle& cradle;

    // Timed pauses show the screen first. The link's waits do not: its passes show their
    // progress between blocks, outside the timed path.
    void wait_ms(unsigned ms) {
        clock.mark();  // the pause runs from here, the painting inside it
        console.flush();
        clock.wait_ms(ms);
    }
};

}  // namespace qt
