// The one seam between the system and the machine it runs on.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/port.h"
#include "platform/speaker.h"

namespace qt {

struct Platform {
    Console& console;
    Keyboard& keyboard;
    Clock& clock;
    Speaker& speaker;
    Port& port;

    // Timed waits show the screen first, so progress shows while the system waits.
    void wait_ms(unsigned ms) {
        console.flush();
        clock.wait_ms(ms);
    }
    void wait_us(unsigned us) {
        console.flush();
        clock.wait_us(us);
    }
};

}  // namespace qt
