// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_keys.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <system_error>

#include "platform/program_end.h"
#include "platform/stop_request.h"

namespace qt {

bool TerminalKeys::waiting() {
    end_if_stop_requested();
    return !ahead_.empty() || take();
}

std::uint16_t TerminalKeys::next() {
    for (;;) {
        end_if_stop_requested();
        if (!ahead_.empty() || take()) {
            const std::uint16_t code = ahead_.front();
            ahead_.pop_front();
            return code;
        }
        wait_for_input();
    }
}

// Reads what has arrived until a key is complete. Keys typed while the screen is too small
// to be seen are dropped.
bool TerminalKeys::take() {
    for (;;) {
        wint_t value = 0;
        int status = ERR;
        bool hidden = false;
        {
            const auto held = presenter_.hold();  // a resize that came first is drawn first
            status = get_wch(&value);
            hidden = presenter_.too_small();
        }
        for (const TerminalInput& in : decoder_.feed(status, static_cast<std::uint32_t>(value))) {
            if (in.kind == TerminalInput::resize) presenter_.redraw();
            if (in.kind == TerminalInput::key && !hidden) ahead_.push_back(in.code);
        }
        if (!ahead_.empty()) return true;
        if (status == ERR) return false;
    }
}

// Sleeps until input or a stop request. A terminal that hangs up or reaches its end of input
// ends the program; so does a wait that fails for any reason but a signal.
void TerminalKeys::wait_for_input() {
    pollfd fds[] = {{input_fd_, POLLIN, 0}, {signals_.wake_fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) return;  // the caller looks again
        throw std::system_error(errno, std::generic_category(), "cannot wait for the terminal");
    }
    if ((fds[1].revents & POLLIN) != 0) signals_.drain_wake();
    const short in = fds[0].revents;
    if ((in & (POLLHUP | POLLERR | POLLNVAL)) != 0) end_program(1);
    int available = 0;
    if ((in & POLLIN) != 0 && (ioctl(input_fd_, FIONREAD, &available) != 0 || available == 0))
        end_program(1);
}

}  // namespace qt
