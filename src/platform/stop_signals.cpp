// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/stop_request.h"

namespace qt {

namespace {

extern "C" void on_stop_signal(int) { stop_requested = 1; }

}  // namespace

// Without SA_RESTART, so that a blocking call returns EINTR and its caller looks at the request.
void stop_on_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        if (sigaction(sig, &sa, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot set a signal handler");
}

}  // namespace qt
