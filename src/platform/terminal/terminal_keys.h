// SPDX-License-Identifier: GPL-3.0-or-later
// Keys from the terminal: ncurses decodes the escape sequences, the key decoder makes PC
// codes of them. The wait sleeps in poll() on the terminal and the stop signals' pipe.
#pragma once

#include <deque>

#include "platform/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/signals.h"

namespace qt {

class TerminalKeys final : public KeySource {
public:
    TerminalKeys(int input_fd, CursesPresenter& presenter, const TerminalSignals& signals)
        : input_fd_(input_fd), presenter_(presenter), signals_(signals) {}

    bool waiting() override;
    std::uint16_t next() override;  // ends the program on a stop request or end of input

private:
    bool take();  // whether a key has arrived
    void wait_for_input();

    int input_fd_;
    CursesPresenter& presenter_;
    const TerminalSignals& signals_;
    KeyDecoder decoder_;
    std::deque<std::uint16_t> ahead_;  // decoded, not read yet
};

}  // namespace qt
