// What every operation of the system works on: the shared state and the machine.
#pragma once

#include "platform/platform.h"
#include "shell/state.h"

namespace qt {

struct System {
    State& st;
    Platform& pf;
    unsigned link_delay_us = 1000;  // the link's unit wait
};

}  // namespace qt
