// SPDX-License-Identifier: GPL-3.0-or-later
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
std::atomic<bool> suspend_due{false};
static_assert(std::atomic<bool>::is_always_lock_free);
SavedModes crash_input{-1, {}};
SavedModes crash_output{-1, {}};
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

// Each descriptor's modes back on it (one terminal or two), then the reset.
void put_terminal_back() {
    tcsetattr(crash_output.fd, TCSAFLUSH, &crash_output.modes);
    tcsetattr(crash_input.fd, TCSAFLUSH, &crash_input.modes);
    [[maybe_unused]] ssize_t n = write(crash_output.fd, crash_reset.data(), crash_reset_len);
}

extern "C" void on_stop(int) {
    stop_requested = 1;
    poke(wake_write);
}

// In place of ncurses' own handlers: a new size, the way back from a stop, or CTRL+Z where
// there is no suspend.
extern "C" void on_screen(int sig) {
    if (sig == SIGCONT) resumed = true;
    redraw_due = true;
    poke(redraw_write);
}

// CTRL+Z where a shell can resume the program: the suspend waits for the screen's lock, so it
// falls between frames, and is made with the calls a handler may not make.
extern "C" void on_suspend(int) {
    resumed = false;  // a resume counts from here on
    suspend_due = true;
    poke(redraw_write);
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

// A shell doing job control runs each job in a process group of its own, apart from the
// session leader's, and leaves CTRL+Z to it (not ignored). Anywhere else nobody would resume a
// stopped program, or the stop would not happen at all (qtprog the session's leader, as with
// `exec` in a terminal window): there CTRL+Z only draws the screen anew, as the terminal
// dropped what was on its way out.
bool shell_can_resume(const struct sigaction& inherited) {
    return getpgrp() != getsid(0) && inherited.sa_handler != SIG_IGN;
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
    sigaction(SIGTSTP, nullptr, &previous_tstp);
    install(SIGTSTP, shell_can_resume(previous_tstp) ? on_suspend : on_screen, SA_RESTART, nullptr);
}

TerminalSignals::~TerminalSignals() {
    if (armed_) {
        for (std::size_t i = 0; i < screen_signals.size(); ++i)
            sigaction(screen_signals[i], &previous_screen[i], nullptr);
        for (std::size_t i = 0; i < crash_signals.size(); ++i)
            sigaction(crash_signals[i], &previous_crash[i], nullptr);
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

bool TerminalSignals::take_suspend() { return suspend_due.exchange(false); }

void TerminalSignals::suspend(void (*give_back)()) {
    sigset_t before;
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    mask = before;
    sigaddset(&mask, SIGTTOU);  // the modes set from the background, not a stop
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    give_back();
    silence_speaker_from_signal();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigdelset(&mask, SIGTSTP);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    // A job's shell can resume it before its own stop: then there is none.
    if (!resumed) (void)raise(SIGTSTP);  // stopped here until SIGCONT
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

sigset_t TerminalSignals::helper_thread_mask() {
    sigset_t mask;
    sigfillset(&mask);
    for (const int sig : crash_signals) sigdelset(&mask, sig);
    return mask;
}

void TerminalSignals::arm(const SavedModes& input, const SavedModes& output,
                          const std::string& reset) {
    crash_input = input;
    crash_output = output;
    crash_reset_len = std::min(reset.size(), crash_reset.size());
    std::memcpy(crash_reset.data(), reset.data(), crash_reset_len);
    for (std::size_t i = 0; i < crash_signals.size(); ++i)
        install(crash_signals[i], on_crash, SA_RESETHAND | SA_NODEFER, &previous_crash[i]);
    for (std::size_t i = 0; i < screen_signals.size(); ++i)
        install(screen_signals[i], on_screen, SA_RESTART, &previous_screen[i]);
    armed_ = true;
}

}  // namespace qt
