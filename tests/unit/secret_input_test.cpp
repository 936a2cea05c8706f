// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/secret_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/stop_signals.h"

namespace qt {
namespace {

constexpr int patience_ms = 10'000;  // generous: only a hung call takes this long

// Reads fd into got until it holds want, or with want empty to its end. False on a timeout, or
// on the end before want.
bool read_until(int fd, std::string& got, std::string_view want = {}) {
    while (want.empty() || got.find(want) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, patience_ms) <= 0) return false;
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return want.empty();
        got.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

void put(int fd, std::string_view bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string shown(const std::optional<std::string>& line) {
    return line ? "line " + *line : "none";
}

std::string shown(const AskedSecret& asked) {
    switch (asked.outcome) {
        case AskedSecret::Outcome::typed: return "typed: " + asked.text;
        case AskedSecret::Outcome::stopped: return asked.text.empty() ? "stopped" : "stopped?";
        case AskedSecret::Outcome::failed: return "failed: " + asked.text;
    }
    return "?";
}

// Signal handlers and a controlling terminal change the whole process, so these tests make
// them in a child, which writes what it saw to a pipe and exits.
class Child {
public:
    explicit Child(const std::function<std::string(int report)>& body) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid_ == 0) {
            close(fds[0]);
            const std::string last = body(fds[1]);
            [[maybe_unused]] const ssize_t n = write(fds[1], last.data(), last.size());
            _exit(0);
        }
        close(fds[1]);
        report_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (report_ >= 0) close(report_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0 && report_ >= 0; }
    pid_t pid() const { return pid_; }
    bool await(std::string_view text) { return read_until(report_, got_, text); }

    // Polls the child's state until it sleeps in a call: past everything before its read.
    bool await_asleep() const {
        for (int waited = 0; waited < patience_ms; waited += 5) {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t end = line.rfind(')');
            if (end != std::string::npos && line.compare(end, 3, ") S") == 0) return true;
            usleep(5'000);
        }
        return false;
    }

    // All it wrote, once it has ended; a child that hangs is killed.
    std::string report() {
        if (!read_until(report_, got_)) {
            got_ += " (hung)";
            kill(pid_, SIGKILL);
        }
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return got_;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
    std::string got_;
};

void say(int report, std::string_view text) {
    [[maybe_unused]] const ssize_t n = write(report, text.data(), text.size());
}

// ---- one line from a descriptor

TEST(SecretLine, TakesOneLineAndLeavesTheRest) {
    const std::string longest(max_secret_bytes, 'x');
    struct Case {
        std::string input;
        std::string line;  // as shown()
        std::string rest;
    };
    const Case cases[] = {
        {"hunter2\nnext", "line hunter2", "next"},
        {"hunter2\r\nnext\r\n", "line hunter2", "next\r\n"},
        {"hunter2", "line hunter2", ""},  // the last line, without its LF
        {"a\rb\r", "line a\rb\r", ""},    // a CR is part of a line but before its LF
        {"\nnext", "line ", "next"},
        {longest + "\r\nnext", "line " + longest, "next"},
        {"", "none", ""},
        {longest + "y\n", "none", ""},
        {longest + "yzzz\n", "none", "zz\n"},  // not read on once too long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        put(fds[1], c.input);
        close(fds[1]);
        EXPECT_EQ(shown(read_secret_line(fds[0])), c.line);
        std::string rest;
        EXPECT_TRUE(read_until(fds[0], rest));
        EXPECT_EQ(rest, c.rest);
        close(fds[0]);
    }
    EXPECT_EQ(shown(read_secret_line(-1)), "none");
}

TEST(SecretLine, AStopSignalEndsTheWait) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Child child([&](int report) {
            stop_on_signals();
            say(report, "ready ");
            return shown(read_secret_line(fds[0]));
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.await("ready"));
        ASSERT_TRUE(child.await_asleep());
        kill(child.pid(), sig);
        EXPECT_EQ(child.report(), "ready none");
        close(fds[0]);
        close(fds[1]);
    }
}

volatile std::sig_atomic_t signal_report = -1;

extern "C" void say_signal(int) { say(signal_report, "signal "); }

// Any other signal cuts the read short too; the line is read on.
TEST(SecretLine, ReadsOnAfterASignalThatIsNoStop) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child child([&](int report) {
        signal_report = report;
        struct sigaction sa {};
        sa.sa_handler = say_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR1, &sa, nullptr);
        say(report, "ready ");
        return shown(read_secret_line(fds[0]));
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.await("ready"));
    ASSERT_TRUE(child.await_asleep());
    kill(child.pid(), SIGUSR1);
    ASSERT_TRUE(child.await("signal"));
    put(fds[1], "late\n");
    EXPECT_EQ(child.report(), "ready signal line late");
    close(fds[0]);
    close(fds[1]);
}

// ---- asked on the terminal

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A pseudo-terminal for a child to take as its controlling terminal, so that its /dev/tty is
// the slave; the test types on the master and sees there what the child shows.
struct Pty {
    Pty() : made(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0), fault(errno) {}
    ~Pty() {
        if (master >= 0) close(master);
        close_slave();
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    // Once the child has it: the master then sees the end when the child is gone.
    void close_slave() {
        if (slave >= 0) close(slave);
        slave = -1;
    }
    int master = -1;
    int slave = -1;
    bool made;
    int fault;
};

// In the child: asks on the pty, and tells the outcome, whether the modes afterwards are those
// before, and how many typed bytes are left unread.
std::string ask_on(Pty& pty) {
    close(pty.master);
    termios before{};
    if (setsid() < 0 || ioctl(pty.slave, TIOCSCTTY, 0) != 0 || tcgetattr(pty.slave, &before) != 0)
        return "no controlling terminal";
    stop_on_signals();
    const std::string asked = shown(ask_secret("Password: "));
    termios after{};
    tcgetattr(pty.slave, &after);
    int unread = -1;
    ioctl(pty.slave, FIONREAD, &unread);
    return asked + (same_modes(before, after) ? ", modes kept, " : ", modes changed, ") +
           std::to_string(unread) + " unread";
}

TEST(AskSecret, TakesTheTypedLineUnseen) {
    struct Case {
        std::string typed;
        std::string report;
    };
    const Case cases[] = {
        {"hunter2\n", "typed: hunter2, modes kept, 0 unread"},
        // the rest of the line is dropped, not left for the shell to read as a command
        {std::string(max_secret_bytes + 40, 'x') + "\n",
         "failed: no line of at most 256 characters was typed on the terminal, modes kept, "
         "0 unread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Pty pty;
        if (!pty.made)
            GTEST_SKIP() << "cannot make a pseudo-terminal: " << std::strerror(pty.fault);
        Child child([&](int) { return ask_on(pty); });
        pty.close_slave();
        ASSERT_TRUE(child.started());
        std::string screen;
        ASSERT_TRUE(read_until(pty.master, screen, "Password: "));
        put(pty.master, c.typed);
        EXPECT_EQ(child.report(), c.report);
        EXPECT_TRUE(read_until(pty.master, screen));
        EXPECT_EQ(screen, "Password: \r\n");  // the line end shows, the line does not
    }
}

TEST(AskSecret, PutsTheModesBackWhenCtrlCStopsIt) {
    Pty pty;
    if (!pty.made) GTEST_SKIP() << "cannot make a pseudo-terminal: " << std::strerror(pty.fault);
    Child child([&](int) { return ask_on(pty); });
    pty.close_slave();
    ASSERT_TRUE(child.started());
    std::string screen;
    ASSERT_TRUE(read_until(pty.master, screen, "Password: "));
    ASSERT_TRUE(child.await_asleep());
    put(pty.master, "hunt\x03");  // the terminal sends SIGINT
    EXPECT_EQ(child.report(), "stopped, modes kept, 0 unread");
    EXPECT_TRUE(read_until(pty.master, screen));
    EXPECT_EQ(screen, "Password: \r\n");
}

TEST(AskSecretWithoutTerminal, SaysWhy) {
    Child child([](int) {
        setsid();  // a new session has no controlling terminal
        return shown(ask_secret("Password: "));
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.report(),
              "failed: no terminal to ask on (/dev/tty): " + std::string(std::strerror(ENXIO)));
}

}  // namespace
}  // namespace qt
