// The real terminal path on a pseudo-terminal: ncurses' keypad decoding of the bytes a
// terminal sends, the end of input, stop signals, and what the presenter writes.
#include <termios.h>

#include "platform/program_end.h"
#include "unit/pty_terminal.h"

namespace qt {
namespace {

using test::PtyTerminal;

struct TypedKey {
    const char* name;
    std::string_view bytes;
    std::uint16_t pc;
};

// What xterm sends with the keypad in application mode, as ncurses asks it to.
constexpr TypedKey typed_keys[] = {
    {"ENTER", "\r", 0x1C0D},
    {"BACKSPACE", "\x7f", 0x0E08},
    {"TAB", "\t", 0x0F09},
    {"SPACE", " ", 0x3920},
    {"F1", "\x1bOP", 0x3B00},
    {"F4", "\x1bOS", 0x3E00},
    {"F5", "\x1b[15~", 0x3F00},
    {"F9", "\x1b[20~", 0x4300},
    {"F10", "\x1b[21~", 0x4400},
    {"F12", "\x1b[24~", 0x8600},
    {"Up", "\x1bOA", 0x4800},
    {"Down", "\x1bOB", 0x5000},
    {"Right", "\x1bOC", 0x4D00},
    {"Left", "\x1bOD", 0x4B00},
    {"Home", "\x1bOH", 0x4700},
    {"End", "\x1bOF", 0x4F00},
    {"PgUp", "\x1b[5~", 0x4900},
    {"PgDn", "\x1b[6~", 0x5100},
    {"Ins", "\x1b[2~", 0x5200},
    {"Del", "\x1b[3~", 0x5300},
    {"1", "1", 0x0231},
    {"a", "a", 0x1E61},
    {"A", "A", 0x1E41},
    {"!", "!", 0x0221},
    {"ESC alone", "\x1b", 0x011B},
};

TEST_F(PtyTerminal, BytesOfTheTerminalBecomePcKeys) {
    start();
    for (const TypedKey& k : typed_keys) {
        type(k.bytes);
        const std::uint16_t got = keys_->next();
        EXPECT_EQ(got, k.pc) << k.name << ": wanted 0x" << std::hex << k.pc << ", got 0x" << got;
    }
    EXPECT_FALSE(keys_->waiting());
    type("x");
    EXPECT_TRUE(keys_->waiting());
    EXPECT_EQ(keys_->next(), 0x2D78);
}

TEST_F(PtyTerminal, EndOfInputEndsTheProgram) {
    start();
    close(master_);
    master_ = -1;
    try {
        keys_->next();
        FAIL() << "the key wait went on after the end of input";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
}

// CTRL+C and CTRL+Z stay the terminal's signals, so they act at once, even in a timed wait
// or behind typed keys; the PC's other control keys reach the program.
TEST_F(PtyTerminal, SignalKeysStayTheTerminalsTheRestAreKeys) {
    start();
    termios modes{};
    ASSERT_EQ(tcgetattr(slave_, &modes), 0);
    EXPECT_NE(modes.c_lflag & ISIG, 0u);
    EXPECT_EQ(modes.c_cc[VINTR], 0x03);
    EXPECT_EQ(modes.c_cc[VSUSP], 0x1A);
    EXPECT_EQ(modes.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
    const TypedKey control_keys[] = {
        {"CTRL+\\", "\x1c", 0x2B1C}, {"CTRL+S", "\x13", 0x1F13},    {"CTRL+Q", "\x11", 0x1011},
        {"CTRL+]", "\x1d", 0x1B1D},  {"CTRL+@", {"\0", 1}, 0x0300},
    };
    for (const TypedKey& k : control_keys) {
        type(k.bytes);
        const std::uint16_t got = keys_->next();
        EXPECT_EQ(got, k.pc) << k.name << ": wanted 0x" << std::hex << k.pc << ", got 0x" << got;
    }
}

TEST_F(PtyTerminal, StopSignalsEndTheKeyWait) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TerminalSignals signals;
        start();
        raise(sig);
        try {
            TerminalKeys(fileno(in_), *presenter_, signals).next();
            FAIL() << "the key wait went on after the signal";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 1);
        }
        TearDown();
    }
}

TEST_F(PtyTerminal, OnlyChangedCellsGoOut) {
    start();
    Console console(0x1F);
    console.clear();
    console.set_presenter(presenter_.get());
    console.go_to(1, 1);
    console.write("\x10\xC9\xCD\xBB");
    console.flush();
    const std::string first = output();
    EXPECT_NE(first.find("\u25BA\u2554\u2550\u2557"), std::string::npos) << first;

    console.clear();  // the main loop's way: clear and draw everything again
    console.write("\x10\xC9\xCD\xBB");
    console.go_to(40, 12);
    console.write("A");
    console.flush();
    const std::string second = output();
    EXPECT_NE(second.find('A'), std::string::npos);
    EXPECT_EQ(second.find("\u25BA"), std::string::npos) << "an unchanged cell went out again";
    EXPECT_LT(second.size(), 60u) << second;

    console.flush();
    EXPECT_EQ(output(), "") << "nothing changed, yet something went out";
}

TEST_F(PtyTerminal, TooSmallShowsANoticeUntilEnlarged) {
    start(60, 20);
    signals_.arm(slave_, termios{}, "");
    Console console(0x07);
    console.set_presenter(presenter_.get());
    console.write("HELLO");
    console.flush();
    EXPECT_NE(output().find("needs a terminal of at least 80x24; this one is 60x20"),
              std::string::npos);
    type("q");
    EXPECT_FALSE(keys_->waiting()) << "a key typed on the notice reached the program";

    resize(80, 24);
    type("w");
    EXPECT_EQ(keys_->next(), 0x1177);
    EXPECT_NE(output().find("HELLO"), std::string::npos) << "no redraw after enlarging";
}

}  // namespace
}  // namespace qt
