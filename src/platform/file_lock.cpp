// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <ctime>

#include "platform/stop_request.h"

namespace qt {

bool lock_exclusive(int fd) {
    constexpr timespec pause{0, 5'000'000};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        end_if_stop_requested();
        (void)::nanosleep(&pause, nullptr);  // a signal cuts it short: the loop looks again
    }
}

}  // namespace qt
