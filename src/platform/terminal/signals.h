// Signals while the terminal is ours. SIGINT, SIGTERM and SIGHUP only ask the program to
// stop and wake the key wait; the program then ends normally. SIGTSTP (CTRL+Z) gives the
// terminal back and stops; SIGCONT takes it again and, as SIGWINCH does, asks for a redraw.
// A crash puts the terminal back with async-signal-safe calls only and dies of the same
// signal.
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

    // Once the screen runs, in the program's terminal modes: what puts the terminal back on
    // a crash or a stop, what takes it again on resume, and the handlers that use them.
    void arm(int tty_fd, const termios& saved, const std::string& reset, const std::string& enter);

private:
    int wake_read_ = -1;
    int redraw_read_ = -1;
    bool armed_ = false;
};

}  // namespace qt
