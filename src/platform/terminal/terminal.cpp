// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <system_error>

#include "platform/linux_speaker.h"
#include "platform/terminal/bell_speaker.h"
#include "platform/terminal/curses_screen.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/redraw_thread.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_keys.h"

namespace qt {

namespace {

SavedModes modes_of(int fd) {
    SavedModes saved{fd, {}};
    if (tcgetattr(fd, &saved.modes) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the terminal's modes");
    return saved;
}

}  // namespace

// Members in the order they must start; they stop in reverse, the screen before the
// signal handlers that guard it.
struct Terminal::Impl {
    TerminalSignals signals;
    SavedModes input = modes_of(STDIN_FILENO);    // the keys' modes are set there,
    SavedModes output = modes_of(STDOUT_FILENO);  // the screen's there: one terminal or two
    CursesScreen screen{stdout, stdin};
    CursesPresenter presenter{screen.depth(), STDIN_FILENO};
    TerminalKeys keys{STDIN_FILENO, presenter, signals};
    RedrawThread redraws{presenter, signals};
    std::unique_ptr<EvdevSpeaker> pc_speaker = EvdevSpeaker::open();
    BellSpeaker bell{presenter};

    Impl() { signals.arm(input, output, CursesScreen::reset_sequence()); }
};

std::optional<std::string> Terminal::unusable() {
    if (isatty(STDIN_FILENO) == 0) return "standard input is not a terminal";
    if (isatty(STDOUT_FILENO) == 0) return "standard output is not a terminal";
    return terminal_type_unusable(STDOUT_FILENO, CursesPresenter::min_cols,
                                  CursesPresenter::min_rows);
}

Terminal::Terminal() {
    (void)std::setlocale(LC_ALL, "");  // before the screen starts, so glyphs go out as UTF-8
    impl_ = std::make_unique<Impl>();
}

Terminal::~Terminal() = default;

Presenter& Terminal::presenter() { return impl_->presenter; }

KeySource& Terminal::keys() { return impl_->keys; }

Speaker& Terminal::speaker() {
    if (impl_->pc_speaker) return *impl_->pc_speaker;
    return impl_->bell;
}

}  // namespace qt
