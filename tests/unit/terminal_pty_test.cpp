// SPDX-License-Identifier: GPL-3.0-or-later
// The real terminal path on a pseudo-terminal: ncurses' keypad decoding of the bytes a
// terminal sends, the end of input, stop signals, and what the presenter writes.
#include <termios.h>

#include <map>
#include <system_error>
#include <vector>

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
        ASSERT_EQ(raise(sig), 0);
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
    signals_.arm({slave_, {}}, {slave_, {}}, "");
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

// Input that is no terminal has no modes to set: a clear error, not modes made of zeros.
TEST(CursesScreen, InputWithoutTerminalModesIsAnError) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* out = fdopen(slave, "w");
    std::FILE* in = std::fopen("/dev/null", "r");
    try {
        CursesScreen screen(out, in);
        ADD_FAILURE() << "the screen started on input without terminal modes";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read the terminal's modes"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(std::fclose(in), 0);
    EXPECT_EQ(std::fclose(out), 0);
    close(master);
}

// What a terminal makes of SGR sequences: the colours and modes each printed character gets.
struct Sgr {
    int fg = -1;  // -1: the terminal's default
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool operator==(const Sgr&) const = default;
};

std::vector<std::pair<char, Sgr>> printed_with_sgr(const std::string& out) {
    std::vector<std::pair<char, Sgr>> printed;
    Sgr sgr;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b') {
            if (out[i] >= 0x20 && out[i] < 0x7F) printed.emplace_back(out[i], sgr);
            continue;
        }
        if (i + 1 < out.size() && (out[i + 1] == '(' || out[i + 1] == ')')) {
            i += 2;  // character set choice
            continue;
        }
        if (i + 1 >= out.size() || out[i + 1] != '[') continue;
        std::size_t end = i + 2;
        while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7E)) ++end;
        if (end < out.size() && out[end] == 'm') {
            std::vector<int> params;
            std::string num;
            for (std::size_t j = i + 2; j <= end; ++j) {
                if (out[j] == ';' || out[j] == 'm') {
                    params.push_back(num.empty() ? 0 : std::stoi(num));
                    num.clear();
                } else {
                    num += out[j];
                }
            }
            for (std::size_t k = 0; k < params.size(); ++k) {
                const int p = params[k];
                if (p == 0) sgr = Sgr{};
                if (p == 1) sgr.bold = true;
                if (p == 5) sgr.blink = true;
                if (p == 22) sgr.bold = false;
                if (p == 25) sgr.blink = false;
                if (p >= 30 && p <= 37) sgr.fg = p - 30;
                if (p >= 40 && p <= 47) sgr.bg = p - 40;
                if (p >= 90 && p <= 97) sgr.fg = p - 90 + 8;
                if (p >= 100 && p <= 107) sgr.bg = p - 100 + 8;
                if (p == 39) sgr.fg = -1;
                if (p == 49) sgr.bg = -1;
                if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                    (p == 38 ? sgr.fg : sgr.bg) = params[k + 2];
                    k += 2;
                }
            }
        }
        i = end;
    }
    return printed;
}

// PC attributes as the terminal shows them: curses colours are RGB (red 1, blue 4), PC
// colours BGR; bright foregrounds are colours 8..15, or bold where there are only 8.
TEST_F(PtyTerminal, PcAttributesBecomeTheTerminalsColours) {
    struct Case {
        std::uint8_t attr;
        Sgr sixteen;
        Sgr eight;
    };
    const Case cases[] = {
        {0x1F, {15, 4}, {7, 4, true}},                     // bright white on blue
        {0x4E, {11, 1}, {3, 1, true}},                     // yellow on red
        {0x8E, {11, 0, false, true}, {3, 0, true, true}},  // blinking yellow on black
        {0x70, {0, 7}, {0, 7}},                            // black on white
        {0x02, {2, 0}, {2, 0}},                            // green on black
        {0x07, {7, 0}, {7, 0}},                            // the start attribute
        {0x31, {4, 6}, {4, 6}},                            // blue on cyan
    };
    for (const char* term : {"xterm-256color", "xterm"}) {
        SCOPED_TRACE(term);
        start(80, 25, term);
        Console console(0x07);
        console.set_presenter(presenter_.get());
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            console.set_attr(cases[i].attr);
            console.write(std::string(1, static_cast<char>('A' + i)));
        }
        console.flush();
        std::map<char, Sgr> got;
        for (const auto& [c, sgr] : printed_with_sgr(output())) got[c] = sgr;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Sgr& want = std::string(term) == "xterm" ? cases[i].eight : cases[i].sixteen;
            const Sgr& shown = got[static_cast<char>('A' + i)];
            EXPECT_EQ(shown, want) << "attribute 0x" << std::hex << int{cases[i].attr} << std::dec
                                   << ": fg " << shown.fg << " bg " << shown.bg << " bold "
                                   << shown.bold << " blink " << shown.blink;
        }
        TearDown();
    }
}

// Where the locale has no UTF-8, frames come out in the terminal's line-drawing set and the
// marks it lacks in ASCII, never as blanks.
TEST_F(PtyTerminal, FramesAndMarksWithoutUtf8) {
    start(80, 25, "xterm-256color", "C");
    Console console(0x1F);
    console.set_presenter(presenter_.get());
    console.write("\xC9\xCD\xBB\xDA\xC4\xBF\xB3\xBA|\x11\xDD\x10\x1E\x1F\x82");
    console.flush();
    const std::string out = output();
    std::string text;
    for (const auto& printed : printed_with_sgr(out)) text += printed.first;
    EXPECT_NE(out.find("\x1b(0"), std::string::npos) << "the line-drawing set is not used";
    EXPECT_NE(text.find("lqklqkxx|<#>^v?"), std::string::npos) << text;
    EXPECT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
}

}  // namespace
}  // namespace qt
