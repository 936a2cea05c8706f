// Signals while the terminal is ours. SIGINT, SIGTERM, SIGHUP and every other signal that
// would end the program without a fault only ask it to stop and wake the key wait; the program
// then ends normally. SIGTSTP (CTRL+Z) gives the terminal back and stops; SIGCONT, as SIGWINCH
// does, asks for a redraw. A crash puts the terminal back with async-signal-safe calls only and
// dies of the same signal.
#pragma once

#include <termios.h>

#include <string>

namespace qt {

class TerminalSignals {
public:
    // Before the screen starts, so that ncurses leaves these signals to us.
    TerminalSignals();
    ~TerminalSignals();  // the handlers as they were, the pipes closed
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // The read end of the pipe that every stop request writes a byte to.
    int wake_fd() const { return wake_read_; }
    void drain_wake() const;
    // The read end of the pipe that every resize and resume writes a byte to.
    int redraw_fd() const { return redraw_read_; }
    void drain_redraw() const;
    // Whether the screen must be drawn anew (a resize or a resume) since the last call.
    static bool take_redraw();
    // Whether the program went on after a stop since the last call: the terminal is the
    // shell's until the screen takes it again.
    static bool take_resumed();

    // Once the screen runs: what puts the terminal back on a crash or a stop, and the
    // handlers that use it.
    void arm(int tty_fd, const termios& saved, const std::string& reset);

private:
    int wake_read_ = -1;
    int redraw_read_ = -1;
    bool armed_ = false;
};

}  // namespace qt
