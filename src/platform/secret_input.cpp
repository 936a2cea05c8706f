// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/secret_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/stop_request.h"

namespace qt {

namespace {

AskedSecret failed(std::string why) { return {AskedSecret::Outcome::failed, std::move(why)}; }

std::string fault_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The whole prompt, unless a stop is asked for first.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (stop_requested != 0) return false;
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// TCSAFLUSH also drops what was typed and not read: typed ahead before the echo went off, or
// the rest of a line too long to take, which would otherwise reach the shell after us.
bool set_modes(int tty, const termios& modes, bool until_stop) {
    while (tcsetattr(tty, TCSAFLUSH, &modes) != 0)
        if (errno != EINTR || (until_stop && stop_requested != 0)) return false;
    return true;
}

// The echo goes off before the prompt shows, so nothing typed after it is seen.
AskedSecret ask_on(int tty, std::string_view prompt) {
    termios saved{};
    if (tcgetattr(tty, &saved) != 0) return failed(fault_text("cannot ask on the terminal"));
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t{ECHO};
    quiet.c_lflag |= ECHONL;  // the line end still shows
    std::optional<std::string> line;
    if (set_modes(tty, quiet, true) && write_all(tty, prompt)) line = read_secret_line(tty);
    set_modes(tty, saved, false);
    if (stop_requested != 0) {
        [[maybe_unused]] const ssize_t n = write(tty, "\n", 1);  // the line the prompt began
        return {AskedSecret::Outcome::stopped, {}};
    }
    if (line) return {AskedSecret::Outcome::typed, std::move(*line)};
    return failed("no line of at most " + std::to_string(max_secret_bytes) +
                  " characters was typed on the terminal");
}

}  // namespace

std::optional<std::string> read_secret_line(int fd) {
    std::string line;
    for (;;) {
        if (stop_requested != 0) return std::nullopt;
        char byte = 0;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (n == 0 && line.empty())) return std::nullopt;
        if (n == 0) break;  // a last line without its LF
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            break;
        }
        line += byte;
        if (line.size() > max_secret_bytes + 1) return std::nullopt;  // room for a CR only
    }
    if (line.size() > max_secret_bytes) return std::nullopt;
    return line;
}

AskedSecret ask_secret(std::string_view prompt) {
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) return failed(fault_text("no terminal to ask on (/dev/tty)"));
    AskedSecret asked = ask_on(tty, prompt);
    close(tty);
    return asked;
}

}  // namespace qt
