#include "platform/terminal/terminal_keys.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>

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
    if (TerminalSignals::take_resize()) {
        winsize size{};
        if (ioctl(input_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
            resize_term(size.ws_row, size.ws_col);  // no KEY_RESIZE: the redraw is here
        presenter_.redraw();
    }
    for (;;) {
        wint_t value = 0;
        const int status = get_wch(&value);
        for (const TerminalInput& in : decoder_.feed(status, static_cast<std::uint32_t>(value))) {
            if (in.kind == TerminalInput::resize) presenter_.redraw();
            if (in.kind == TerminalInput::key && !presenter_.too_small()) ahead_.push_back(in.code);
        }
        if (!ahead_.empty()) return true;
        if (status == ERR) return false;
    }
}

// Sleeps until input, a signal or a resize. A terminal that hangs up or reaches its end
// of input ends the program.
void TerminalKeys::wait_for_input() {
    pollfd fds[] = {{input_fd_, POLLIN, 0}, {signals_.wake_fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) return;  // interrupted: the caller looks again
    if ((fds[1].revents & POLLIN) != 0) signals_.drain_wake();
    const short in = fds[0].revents;
    if ((in & (POLLHUP | POLLERR | POLLNVAL)) != 0) end_program(1);
    int available = 0;
    if ((in & POLLIN) != 0 && (ioctl(input_fd_, FIONREAD, &available) != 0 || available == 0))
        end_program(1);
}

}  // namespace qt
