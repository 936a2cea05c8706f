// A request to stop, set by the signal handlers (SIGINT, SIGTERM, SIGHUP and the like). Whoever
// waits checks it and ends the program normally, so the terminal and the port are put right.
#pragma once

#include <csignal>

#include "platform/program_end.h"

namespace qt {

// The one piece of state a signal handler may touch.
inline volatile std::sig_atomic_t stop_requested = 0;

inline void end_if_stop_requested() {
    if (stop_requested != 0) end_program(1);
}

}  // namespace qt
