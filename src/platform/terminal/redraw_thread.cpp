// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/redraw_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace qt {

// Keeps one thread asleep in poll on two pipes: a byte from a signal handler makes it run the
// presenter's catch_up, and the closing of the quit pipe ends it. The presenter and the signals
// are held by reference and must outlive it.
RedrawThread::RedrawThread(CursesPresenter& presenter, const TerminalSignals& signals)
    : presenter_(presenter), signals_(signals) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the redraw pipe");
    quit_read_ = fds[0];
    quit_write_ = fds[1];
    // The new thread inherits the mask.
    const sigset_t blocked = TerminalSignals::helper_thread_mask();
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, &blocked, &before);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

RedrawThread::~RedrawThread() {
    close(quit_write_);  // the thread sees the end of the pipe
    thread_.join();
    close(quit_read_);
}

void RedrawThread::run() {
    for (;;) {
        pollfd fds[] = {{signals_.redraw_fd(), POLLIN, 0}, {quit_read_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Any event counts, as a closed write end reports POLLHUP and not POLLIN.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) != 0) {
            // Drained before the flags are taken: a signal that comes during the drawing leaves a
            // new byte, and the next poll returns at once.
            signals_.drain_redraw();
            presenter_.catch_up();
        }
    }
}

}  // namespace qt
