#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "platform/linux_speaker.h"
#include "platform/stop_request.h"

namespace qt {

namespace {

// Every signal whose default ends the process is one of these: a request to stop, on which the
// program ends normally and so puts the terminal and the port back, or a fault.
constexpr std::array stop_signals{SIGINT,  SIGTERM,   SIGHUP,    SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM,   SIGPIPE,   SIGPOLL, SIGPROF,
                                  SIGPWR,  SIGSTKFLT, SIGVTALRM, SIGXCPU};
constexpr std::array crash_signals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};
// The real-time signals, SIGRTMIN to SIGRTMAX, are requests to stop too.
constexpr std::size_t max_realtime = 33;

// What the handlers may touch: plain data written before they are installed.
volatile std::sig_atomic_t wake_write = -1;
volatile std::sig_atomic_t resized = 0;
int crash_tty = -1;
termios crash_termios{};
std::array<char, 256> crash_reset{};
std::size_t crash_reset_len = 0;
struct sigaction previous_winch {};
std::array<struct sigaction, stop_signals.size()> previous_stop{};
std::array<struct sigaction, crash_signals.size()> previous_crash{};
std::array<struct sigaction, max_realtime> previous_realtime{};

int realtime_count() { return std::min(SIGRTMAX - SIGRTMIN + 1, static_cast<int>(max_realtime)); }

void wake() {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wake_write, &byte, 1);
    errno = saved;
}

extern "C" void on_stop(int) {
    stop_requested = 1;
    wake();
}

// In place of ncurses' own handler, so that the key wait wakes up for the new size.
extern "C" void on_winch(int) {
    resized = 1;
    wake();
}

extern "C" void on_crash(int sig) {
    tcsetattr(crash_tty, TCSAFLUSH, &crash_termios);
    [[maybe_unused]] ssize_t n = write(crash_tty, crash_reset.data(), crash_reset_len);
    silence_speaker_from_signal();
    (void)raise(sig);  // the handler was reset on entry: this one kills
}

void install(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, previous);
}

}  // namespace

TerminalSignals::TerminalSignals() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the signal pipe");
    wake_read_ = fds[0];
    wake_write = fds[1];
    stop_requested = 0;
    for (std::size_t i = 0; i < stop_signals.size(); ++i)
        install(stop_signals[i], on_stop, 0, &previous_stop[i]);
    for (int i = 0; i < realtime_count(); ++i)
        install(SIGRTMIN + i, on_stop, 0, &previous_realtime[static_cast<std::size_t>(i)]);
}

TerminalSignals::~TerminalSignals() {
    if (armed_) {
        sigaction(SIGWINCH, &previous_winch, nullptr);
        for (std::size_t i = 0; i < crash_signals.size(); ++i)
            sigaction(crash_signals[i], &previous_crash[i], nullptr);
    }
    for (std::size_t i = 0; i < stop_signals.size(); ++i)
        sigaction(stop_signals[i], &previous_stop[i], nullptr);
    for (int i = 0; i < realtime_count(); ++i)
        sigaction(SIGRTMIN + i, &previous_realtime[static_cast<std::size_t>(i)], nullptr);
    close(wake_write);
    wake_write = -1;
    close(wake_read_);
}

void TerminalSignals::drain_wake() const {
    char buf[64];
    while (read(wake_read_, buf, sizeof buf) > 0) {
    }
}

bool TerminalSignals::take_resize() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

void TerminalSignals::arm(int tty_fd, const termios& saved, const std::string& reset) {
    crash_tty = tty_fd;
    crash_termios = saved;
    crash_reset_len = std::min(reset.size(), crash_reset.size());
    std::memcpy(crash_reset.data(), reset.data(), crash_reset_len);
    for (std::size_t i = 0; i < crash_signals.size(); ++i)
        install(crash_signals[i], on_crash, SA_RESETHAND | SA_NODEFER, &previous_crash[i]);
    install(SIGWINCH, on_winch, 0, &previous_winch);
    armed_ = true;
}

}  // namespace qt
