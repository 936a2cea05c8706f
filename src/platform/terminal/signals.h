// SPDX-License-Identifier: GPL-3.0-or-later
// Signals while the terminal is ours. SIGINT, SIGTERM, SIGHUP and every other signal that
// would end the program without a fault only ask it to stop and wake the key wait; the program
// then ends normally. SIGTSTP (CTRL+Z) asks for a suspend where a shell can resume the program,
// and for a redraw elsewhere; SIGCONT, as SIGWINCH does, asks for a redraw. A crash puts the
// terminal back with async-signal-safe calls only and dies of the same signal.
#pragma once

#include <termios.h>

#include <csignal>
#include <string>

namespace qt {

// A terminal's modes as they were before the screen took it, and where they go back to.
struct SavedModes {
    int fd;
    termios modes;
};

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
    // Whether CTRL+Z asked for a suspend since the last call.
    static bool take_suspend();
    // The suspend itself: the terminal given back by give_back, the tone off, the program
    // stopped until the shell resumes it. Where qtprog is one process of a job, the shell can
    // have taken the terminal already; the modes go back all the same.
    static void suspend(void (*give_back)());

    // What a thread of the program's own blocks: every signal but the faults, which must
    // reach the crash handler on whatever thread they happen.
    static sigset_t helper_thread_mask();

    // Once the screen runs: what puts the terminal back on a crash (the modes of
    // input and output, the reset written to output), and the handlers that use it.
    void arm(const SavedModes& input, const SavedModes& output, const std::string& reset);

private:
    int wake_read_ = -1;
    int redraw_read_ = -1;
    bool armed_ = false;
};

}  // namespace qt
