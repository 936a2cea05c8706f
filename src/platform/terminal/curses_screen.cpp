// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/curses_screen.h"

#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/terminal/key_decoder.h"

namespace qt {

namespace {

bool has_capability(const char* name) {
    const char* s = tigetstr(name);
    // (char*)-1 is tigetstr's "not a string capability".
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// What cbreak leaves to the terminal that the PC keyboard has as keys: CTRL+\ (VQUIT) and
// CTRL+S, CTRL+Q (flow control). CTRL+C and CTRL+Z stay the terminal's signals.
void keys_for_the_program(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the terminal's modes");
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    if (tcsetattr(fd, TCSADRAIN, &modes) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot set the terminal's modes");
    def_prog_mode();  // ncurses keeps these modes when it puts its own back
}

}  // namespace

CursesScreen::CursesScreen(std::FILE* out, std::FILE* in) : screen_(newterm(nullptr, out, in)) {
    if (screen_ == nullptr) throw std::runtime_error("cannot start the terminal screen");
    set_term(screen_);
    cbreak();
    noecho();
    nonl();
    try {
        keys_for_the_program(fileno(in));
    } catch (...) {
        endwin();
        delscreen(screen_);
        throw;
    }
    keypad(stdscr, TRUE);
    define_key_sequences();
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    depth_ = init_pc_colours();
}

CursesScreen::~CursesScreen() {
    endwin();
    delscreen(screen_);
}

std::string CursesScreen::reset_sequence() {
    std::string out;
    for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"})
        if (has_capability(cap)) out += tigetstr(cap);
    return out;
}

// The terminal type's size as ncurses will see it, or a line that says what is wrong.
std::optional<std::string> terminal_type_unusable(int fd, int min_cols, int min_rows) {
    int error = 0;
    const char* type = std::getenv("TERM");
    if (setupterm(nullptr, fd, &error) != OK) {
        if (type == nullptr || *type == '\0') return "TERM is not set";
        if (error == 0) return std::string("the terminal type '") + type + "' is not known";
        return "no terminal description can be found (terminfo)";
    }
    const int width = tigetnum("cols");
    const int height = tigetnum("lines");
    const bool addressable = has_capability("cup") && has_capability("clear");
    del_curterm(cur_term);
    if (!addressable)
        return std::string("the terminal type '") + type +
               "' cannot move the cursor or clear the screen";
    if (width > 0 && height > 0 && (width < min_cols || height < min_rows))
        return "the terminal is " + std::to_string(width) + "x" + std::to_string(height) +
               "; qtprog needs at least " + std::to_string(min_cols) + "x" +
               std::to_string(min_rows);
    return std::nullopt;
}

}  // namespace qt
