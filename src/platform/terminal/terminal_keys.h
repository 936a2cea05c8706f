// Keys from the terminal: ncurses decodes the escape sequences, the key decoder makes PC
// codes of them. The wait sleeps in poll() on the terminal and the signal pipe.
#pragma once

#include <optional>

#include "platform/keyboard.h"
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
    std::optional<std::uint16_t> take();  // a key that has arrived, if any
    void wait_for_input();

    int input_fd_;
    CursesPresenter& presenter_;
    const TerminalSignals& signals_;
    std::optional<std::uint16_t> ahead_;  // seen by waiting(), not read yet
};

}  // namespace qt
