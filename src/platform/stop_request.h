// SPDX-License-Identifier: GPL-3.0-or-later
// A request to stop, set by the signal handlers (SIGINT, SIGTERM, SIGHUP and the like). Whoever
// waits checks it and ends the program normally, so the terminal and the port are put right.
#pragma once

#include <atomic>

#include "platform/program_end.h"

namespace qt {

// The one piece of state a signal handler may touch. An atomic that needs no lock is safe in a
// handler, and every thread of the program (the cradles of a batch) sees it set.
inline std::atomic<int> stop_requested = 0;
static_assert(std::atomic<int>::is_always_lock_free);

inline void end_if_stop_requested() {
    if (stop_requested != 0) end_program(1);
}

}  // namespace qt
