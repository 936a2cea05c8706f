#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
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
constexpr std::array screen_signals{SIGWINCH, SIGCONT};
// The real-time signals, SIGRTMIN to SIGRTMAX, are requests to stop too.
constexpr std::size_t max_realtime = 33;

// What the handlers may touch: plain data written before they are installed.
volatile std::sig_atomic_t wake_write = -1;
volatile std::sig_atomic_t redraw_write = -1;
std::atomic<bool> redraw_due{false};
std::atomic<bool> resumed{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int crash_tty = -1;
termios crash_termios{};
std::array<char, 256> crash_reset{};
std::size_t crash_reset_len = 0;
struct sigaction previous_tstp {};
std::array<struct sigaction, stop_signals.size()> previous_stop{};
std::array<struct sigaction, crash_signals.size()> previous_crash{};
std::array<struct sigaction, screen_signals.size()> previous_screen{};
std::array<struct sigaction, max_realtime> previous_realtime{};

int realtime_count() { return std::min(SIGRTMAX - SIGRTMIN + 1, static_cast<int>(max_realtime)); }

void poke(volatile std::sig_atomic_t& fd) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
    errno = saved;
}

void put_terminal_back() {
    tcsetattr(crash_tty, TCSAFLUSH, &crash_termios);
    [[maybe_unused]] ssize_t n = write(crash_tty, crash_reset.data(), crash_reset_len);
}

extern "C" void on_stop(int) {
    stop_requested = 1;
    poke(wake_write);
}

// In place of ncurses' own handlers: a new size, or the way back from a stop.
extern "C" void on_screen(int sig) {
    if (sig == SIGCONT) resumed = true;
    redraw_due = true;
    poke(redraw_write);
}

// CTRL+Z: the terminal as it was, then the stop itself; after SIGCONT the screen takes it
// again.
extern "C" void on_suspend(int) {
    const int saved = errno;
    if (crash_tty >= 0) put_terminal_back();
    silence_speaker_from_signal();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    (void)raise(SIGTSTP);  // stopped here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
    errno = saved;
}

extern "C" void on_crash(int sig) {
    put_terminal_back();
    silence_speaker_from_signal();
    (void)raise(sig);  // the handler was reset on entry: this one kills
}

void install(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    if (sigaction(sig, &sa, previous) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot set a signal handler");
}

std::array<int, 2> make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the signal pipe");
    return {fds[0], fds[1]};
}

void drain(int fd) {
    char buf[64];
    while (read(fd, buf, sizeof buf) > 0) {
    }
}

}  // namespace

TerminalSignals::TerminalSignals() {
    const auto wake = make_pipe();
    const auto redraw = make_pipe();
    wake_read_ = wake[0];
    wake_write = wake[1];
    redraw_read_ = redraw[0];
    redraw_write = redraw[1];
    stop_requested = 0;
    for (std::size_t i = 0; i < stop_signals.size(); ++i)
        install(stop_signals[i], on_stop, 0, &previous_stop[i]);
    for (int i = 0; i < realtime_count(); ++i)
        install(SIGRTMIN + i, on_stop, 0, &previous_realtime[static_cast<std::size_t>(i)]);
    install(SIGTSTP, on_suspend, SA_RESTART, &previous_tstp);
}

TerminalSignals::~TerminalSignals() {
    if (armed_) {
        for (std::size_t i = 0; i < screen_signals.size(); ++i)
            sigaction(screen_signals[i], &previous_screen[i], nullptr);
        for (std::size_t i = 0; i < crash_signals.size(); ++i)
            sigaction(crash_signals[i], &previous_crash[i], nullptr);
        crash_tty = -1;
    }
    sigaction(SIGTSTP, &previous_tstp, nullptr);
    for (std::size_t i = 0; i < stop_signals.size(); ++i)
        sigaction(stop_signals[i], &previous_stop[i], nullptr);
    for (int i = 0; i < realtime_count(); ++i)
        sigaction(SIGRTMIN + i, &previous_realtime[static_cast<std::size_t>(i)], nullptr);
    close(wake_write);
    wake_write = -1;
    close(redraw_write);
    redraw_write = -1;
    close(wake_read_);
    close(redraw_read_);
}

void TerminalSignals::drain_wake() const { drain(wake_read_); }

void TerminalSignals::drain_redraw() const { drain(redraw_read_); }

bool TerminalSignals::take_redraw() { return redraw_due.exchange(false); }

bool TerminalSignals::take_resumed() { return resumed.exchange(false); }

void TerminalSignals::arm(int tty_fd, const termios& saved, const std::string& reset) {
    crash_termios = saved;
    crash_reset_len = std::min(reset.size(), crash_reset.size());
    std::memcpy(crash_reset.data(), reset.data(), crash_reset_len);
    crash_tty = tty_fd;
    for (std::size_t i = 0; i < crash_signals.size(); ++i)
        install(crash_signals[i], on_crash, SA_RESETHAND | SA_NODEFER, &previous_crash[i]);
    for (std::size_t i = 0; i < screen_signals.size(); ++i)
        install(screen_signals[i], on_screen, SA_RESTART, &previous_screen[i]);
    armed_ = true;
}

}  // namespace qt
