#include "platform/terminal/terminal_keys.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <system_error>

#include "platform/program_end.h"
#include "platform/stop_request.h"
#include "platform/terminal/key_decoder.h"

namespace qt {

namespace {
constexpr std::uint16_t ctrl_c = 0x2E03;
}  // namespace

bool TerminalKeys::waiting() {
    end_if_stop_requested();
    if (!ahead_) ahead_ = take();
    return ahead_.has_value();
}

std::uint16_t TerminalKeys::next() {
    for (;;) {
        end_if_stop_requested();
        if (!ahead_) ahead_ = take();
        if (ahead_) {
            const std::uint16_t code = *ahead_;
            ahead_.reset();
            return code;
        }
        wait_for_input();
    }
}

// Keys typed while the screen is too small to be seen are dropped.
std::optional<std::uint16_t> TerminalKeys::take() {
    if (TerminalSignals::take_resize()) {
        winsize size{};
        if (ioctl(input_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
            resize_term(size.ws_row, size.ws_col);  // no KEY_RESIZE: the redraw is here
        presenter_.redraw();
    }
    for (;;) {
        wint_t value = 0;
        const int status = get_wch(&value);
        if (status == ERR) return std::nullopt;
        const TerminalInput input = decode_input(status, static_cast<std::uint32_t>(value));
        if (input.kind == TerminalInput::resize) presenter_.redraw();
        // CTRL+C ends the program as it would in the shell, terminal restored.
        if (input.kind == TerminalInput::key && input.code == ctrl_c) end_program(1);
        if (input.kind == TerminalInput::key && !presenter_.too_small()) return input.code;
    }
}

// Sleeps until input, a signal or a resize. A terminal that hangs up or reaches its end
// of input ends the program; so does a wait that fails for any reason but a signal.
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
