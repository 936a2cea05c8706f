// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog program --watch with its stderr on a terminal, in a child on a pseudo-terminal: each
// cradle's line says what the cradle waits for, updated in place, and CTRL+C ends the batch with
// its tally, while stdout keeps one line per pager.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <sstream>

#include "app/shell.h"
#include "core/agent_file.h"
#include "support/cradle_slot.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// What a terminal shows of the bytes it is sent: carriage return, line feed, erase to the end
// of the line and cursor up move the cursor and clear; other sequences draw nothing.
class TerminalText {
public:
    void take(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\r' || c == '\n' || c == '\x1b') seen_.insert(lines_[row_]);
            if (c == '\r') {
                col_ = 0;
            } else if (c == '\n') {
                if (++row_ == lines_.size()) lines_.emplace_back();
            } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
                if (end < bytes.size() && bytes[end] == 'K') lines_[row_].resize(col_);
                if (end < bytes.size() && bytes[end] == 'A' && row_ > 0) --row_;
                i = end;
            } else if (static_cast<unsigned char>(c) >= 0x20) {
                std::string& line = lines_[row_];
                if (line.size() <= col_) line.resize(col_ + 1, ' ');
                line[col_++] = c;
            }
        }
        for (const auto& line : lines_) seen_.insert(line);
    }
    bool shows(const std::string& line) const {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    bool showed(const std::string& line) const { return seen_.contains(line); }
    // The lines that hold something, top to bottom.
    std::vector<std::string> written() const {
        std::vector<std::string> kept;
        std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(kept),
                     [](const std::string& line) { return !line.empty(); });
        return kept;
    }
    std::string text() const {
        std::string all;
        for (const auto& line : lines_) all += line + "\n";
        return all;
    }

private:
    std::vector<std::string> lines_{1};
    std::size_t row_ = 0;
    std::size_t col_ = 0;
    std::set<std::string> seen_;  // every line as it stood before the cursor left or erased it
};

// What a poll may wait of the time to a deadline; 0 once it has come.
int ms_left(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The batch in a child whose controlling terminal is a pseudo-terminal; stdout's lines come
// back on a pipe at the end. A scope guard ends the child if the test leaves early.
class WatchOnTerminal {
public:
    explicit WatchOnTerminal(const Args& args) {
        int lines[2];
        if (::pipe(lines) != 0) throw std::runtime_error("pipe");
        winsize size{25, 80, 0, 0};
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            ::close(lines[0]);
            // The terminal's own echo of CTRL+C would land before or after the tally as the
            // scheduler has it; the program's bytes alone are what the test reads.
            termios modes{};
            if (::tcgetattr(STDIN_FILENO, &modes) != 0) std::_Exit(97);
            modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            if (::tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) std::_Exit(97);
            int password[2];
            if (::pipe(password) != 0 || ::write(password[1], "123456\n", 7) != 7) std::_Exit(99);
            std::ostringstream out;
            TestClock clock;
            Shell shell{out, std::cerr, clock};
            Args all = args;
            all.insert(all.end(), {"--password-fd", std::to_string(password[0])});
            const int status = program_command(all, shell);
            const std::string text = out.str();
            if (::write(lines[1], text.data(), text.size()) < 0) std::_Exit(98);
            std::_Exit(status);
        }
        ::close(lines[1]);
        lines_ = lines[0];
        if (pid_ < 0) throw std::runtime_error("forkpty");
    }
    ~WatchOnTerminal() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            (void)::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        ::close(lines_);
    }
    WatchOnTerminal(const WatchOnTerminal&) = delete;
    WatchOnTerminal& operator=(const WatchOnTerminal&) = delete;

    // Reads the terminal until done() or the child closes it; false when the deadline came first.
    template <class Done>
    bool read_until(Done done, seconds limit = seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            const int left = ms_left(deadline);
            if (left == 0) return false;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {  // the child has ended
                ended_ = true;
                return done();
            }
            screen.take({buffer, static_cast<std::size_t>(n)});
        }
        return true;
    }
    // Everything the child wrote to the terminal, once it has ended.
    bool read_to_end() {
        return read_until([this] { return ended_; });
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void signal(int sig) { ASSERT_EQ(::kill(pid_, sig), 0); }
    // The child's status and its stdout, once it has ended; -1 when it has not by the deadline
    // (the scope guard then ends it).
    std::pair<int, std::string> end(seconds limit = seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string text;
        char buffer[256];
        for (;;) {
            const int left = ms_left(deadline);
            pollfd p{lines_, POLLIN, 0};
            const int ready = left == 0 ? 0 : ::poll(&p, 1, left);
            if (ready < 0) continue;  // interrupted
            if (ready == 0) {
                ADD_FAILURE() << "the child has not ended; its stdout so far:\n" << text;
                return {-1, text};
            }
            const ssize_t n = ::read(lines_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }

    TerminalText screen;

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int lines_ = -1;
    bool ended_ = false;  // the terminal has nothing more to read
};

void put_pager(const std::string& cradle, const sim::Memory& m) {
    write_bytes(cradle + ".next", std::vector<std::uint8_t>(m.begin(), m.end()));
    fs::rename(cradle + ".next", cradle);
}

// The lines of stdout without their capcodes, which the cradles take in either order.
std::multiset<std::string> without_capcodes(const std::string& out) {
    std::istringstream lines(out);
    std::multiset<std::string> kept;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t capcode = line.find(": ") + 2;
        kept.insert(line.substr(0, capcode) + line.substr(line.find(' ', capcode) + 1));
    }
    return kept;
}

// One cradle programs the blank pager a missing file starts with, says to take it out, waits
// for the next and programs it; the other refuses another agent's pager. CTRL+C or a stop
// signal ends the batch, and the tally stands where the cradles' lines were.
TEST(WatchTerminal, EachCradleSaysWhatItWaitsForAndAStopLeavesTheTally) {
    for (const char* stop : {"CTRL+C", "SIGTERM"}) {
        SCOPED_TRACE(stop);
        TempFolder folder;
        write_bytes(agent_file_name, default_agent_file());
        write_bytes("image.bin", logged_in_image_file(1000));
        put_pager("b.bin", pager_with_code(0x34));
        WatchOnTerminal watch({"image.bin", "--watch", "--step", "1", "--cradle", "sim:a.bin",
                               "--cradle", "sim:b.bin", "--link-delay-us", "0"});
        // The lines at once: a redraw reaches the terminal in pieces (the line discipline
        // writes each new line apart), so one line's state says nothing of the others' yet.
        const auto shown = [&](const std::vector<std::string>& lines) {
            const auto all = [&] {
                return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
                    return watch.screen.shows(line);
                });
            };
            if (watch.read_until(all)) return ::testing::AssertionSuccess();
            auto failure = ::testing::AssertionFailure() << "never shown together:\n";
            for (const auto& line : lines) failure << "  " << line << "\n";
            return failure << "the terminal:\n" << watch.screen.text();
        };
        const std::string refused = "sim:b.bin: refused: another agent's pager, take it out";
        ASSERT_TRUE(shown({"sim:a.bin: take the pager out", refused}));
        fs::remove("a.bin");
        ASSERT_TRUE(shown({"sim:a.bin: waiting for a pager", refused}));
        put_pager("a.bin", pager_with_code(0));
        ASSERT_TRUE(shown({"sim:a.bin: take the pager out", refused}));
        for (const char* pass : {"checking 3/8", "programming 8/8", "reading back 1/8"})
            EXPECT_TRUE(watch.screen.showed(std::string("sim:a.bin: ") + pass)) << pass;

        if (std::string_view(stop) == "CTRL+C")
            watch.type("\x03");
        else
            watch.signal(SIGTERM);
        const std::string tally =
            "qtprog program: sim:a.bin 2 done, 0 failed, 0 refused; "
            "sim:b.bin 0 done, 0 failed, 1 refused; in all 2 done, 0 failed, 1 refused";
        ASSERT_TRUE(shown({tally}));
        const auto [status, out] = watch.end();
        ASSERT_TRUE(watch.read_to_end()) << watch.screen.text();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(watch.screen.written(), std::vector<std::string>{tally}) << watch.screen.text();
        // stdout: one line per pager, as without a terminal.
        EXPECT_EQ(without_capcodes(out),
                  (std::multiset<std::string>{"sim:a.bin: complete backups/1",
                                              "sim:a.bin: complete backups/2",
                                              "sim:b.bin: agent's password error"}))
            << out;
    }
}

}  // namespace
}  // namespace qt::test
