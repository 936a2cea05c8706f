// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the screen anew the moment a resize or a resume asks, and suspends the moment CTRL+Z
// asks, from a thread of its own, so that both happen also while the program sits in a timed
// wait (a transfer, a pause). The thread takes no signals but the faults: the rest go to the
// program's thread, whose waits they cut short.
#pragma once

#include <thread>

#include "platform/terminal/presenter.h"
#include "platform/terminal/signals.h"

namespace qt {

class RedrawThread {
public:
    RedrawThread(CursesPresenter& presenter, const TerminalSignals& signals);
    ~RedrawThread();  // the thread ended and joined
    RedrawThread(const RedrawThread&) = delete;
    RedrawThread& operator=(const RedrawThread&) = delete;

private:
    void run();

    CursesPresenter& presenter_;
    const TerminalSignals& signals_;
    int quit_read_ = -1;
    int quit_write_ = -1;
    std::thread thread_;
};

}  // namespace qt
