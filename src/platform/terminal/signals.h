// Signals while the terminal is ours. SIGINT, SIGTERM, SIGHUP and every other signal that
// would end the program without a fault only ask it to stop and wake the key wait; the program
// then ends normally. A crash puts the terminal
// back with async-signal-safe calls only and dies of the same signal.
#pragma once

#include <termios.h>

#include <string>

namespace qt {

class TerminalSignals {
public:
    // Before the screen starts, so that ncurses leaves these signals to us.
    TerminalSignals();
    ~TerminalSignals();  // the handlers as they were, the pipe closed
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // The read end of the pipe that every stop request and resize writes a byte to.
    int wake_fd() const { return wake_read_; }
    void drain_wake() const;
    // Whether the terminal changed size since the last call.
    static bool take_resize();

    // Once the screen runs: what a crash writes to put the terminal back, and the resize
    // handler.
    void arm(int tty_fd, const termios& saved, const std::string& reset);

private:
    int wake_read_ = -1;
    bool armed_ = false;
};

}  // namespace qt
