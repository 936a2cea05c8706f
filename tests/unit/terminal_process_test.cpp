// SPDX-License-Identifier: GPL-3.0-or-later
// The whole terminal in a child process on pseudo-terminals, as the program runs it: what
// CTRL+Z and a crash leave, seen from the parent, which can watch a stop.
#include <dirent.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/terminal/presenter.h"
#include "platform/terminal/terminal.h"
#include "support/child.h"

namespace qt {
namespace {

using test::Child;

constexpr std::string_view alternate_on = "\x1b[?1049h";  // xterm's smcup and rmcup
constexpr std::string_view alternate_off = "\x1b[?1049l";

// One pseudo-terminal, 80x25; the parent keeps both sides open.
struct Pty {
    int master = -1;
    int slave = -1;
    Pty() {
        winsize size{25, 80, 0, 0};
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
    }
    ~Pty() {
        close(master);
        close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    termios modes() const {
        termios m{};
        EXPECT_EQ(tcgetattr(slave, &m), 0);
        return m;
    }

    // What the terminal was sent so far: a mark written behind it shows where it ends.
    std::string output() const {
        static constexpr std::string_view mark = "\x1b_qtprog-mark\x1b\\";
        EXPECT_EQ(write(slave, mark.data(), mark.size()), ssize_t(mark.size()));
        std::string got;
        char buf[4096];
        while (got.find(mark) == std::string::npos) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, std::size_t(n));
        }
        return got.substr(0, got.find(mark));
    }
};

// Runs body in a child with standard input and output on these terminals; body ends it.
Child in_child(const Pty& in, const Pty& out, void (*body)()) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    return Child([&in, &out, body] {
        dup2(in.slave, STDIN_FILENO);
        dup2(out.slave, STDOUT_FILENO);
        body();
        return 0;
    });
}

// A frame on its way out when CTRL+Z comes: the screen's lock held, two marks written.
void frame_cut_by_ctrl_z(CursesPresenter& presenter) {
    const auto held = presenter.hold();
    if (write(STDOUT_FILENO, "<frame", 6) != 6) _exit(3);
    (void)raise(SIGTSTP);
    if (write(STDOUT_FILENO, "frame>", 6) != 6) _exit(3);
}

// CTRL+Z on a screen; the child ends with 0 where the terminal is in the screen's modes after.
void ctrl_z_on_a_screen() {
    Terminal terminal;
    auto& presenter = dynamic_cast<CursesPresenter&>(terminal.presenter());
    Console console(0x07);
    console.set_presenter(&presenter);
    console.write("BEFORE");
    console.flush();
    frame_cut_by_ctrl_z(presenter);
    console.go_to(1, 2);
    console.write("AFTER");
    console.flush();  // the suspend, where there is one, is over once the lock is ours
    termios modes{};
    _exit(tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & (ICANON | ECHO)) == 0 ? 0 : 2);
}

// CTRL+Z stops the program only where a shell doing job control can resume it: a job (a
// process group of its own, apart from the session leader's) that was not told to ignore it.
// The stop waits for the frame being written; elsewhere the screen and its modes stay.
TEST(TerminalProcess, CtrlZStopsOnlyAJobAndNeverCutsAFrame) {
    struct Case {
        const char* name;
        void (*place)();
        bool stops;
    };
    const Case cases[] = {
        {"a job of a shell",
         [] {
             setpgid(0, 0);
             (void)std::signal(SIGTSTP, SIG_DFL);  // as a shell starts its jobs
         },
         true},
        {"the session's leader, as with exec in a terminal window", [] { setsid(); }, false},
        {"a job told to ignore CTRL+Z",
         [] {
             setpgid(0, 0);
             (void)std::signal(SIGTSTP, SIG_IGN);
         },
         false},
    };
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        Pty pty;
        Child child = in_child(pty, pty, [] {
            current->place();
            ctrl_z_on_a_screen();
        });
        ASSERT_TRUE(child.started());
        int status = child.wait(WUNTRACED);
        const bool stopped = WIFSTOPPED(status);
        EXPECT_EQ(stopped, c.stops);
        std::string before_stop;
        if (stopped) {
            before_stop = pty.output();
            child.kill(SIGCONT);
            status = child.wait();
        }
        const std::string after = pty.output();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the terminal was left out of the screen's modes";
        const std::string& frame_part = stopped ? before_stop : after;
        const auto frame = frame_part.find("<frameframe>");
        EXPECT_NE(frame, std::string::npos) << "the frame was cut: " << frame_part;
        if (stopped) {
            EXPECT_NE(before_stop.find(alternate_off, frame), std::string::npos)
                << "the terminal was not given back after the frame";
            EXPECT_NE(after.find(alternate_on), std::string::npos)
                << "the screen was not taken again: " << testing::PrintToString(after);
            EXPECT_NE(after.find("BEFORE"), std::string::npos) << "no redraw after the resume";
        } else {
            EXPECT_EQ(after.find(alternate_off), std::string::npos) << "the screen was given up";
        }
        EXPECT_NE(after.find("AFTER"), std::string::npos);
    }
}

// A crash gives each terminal its own modes back: keys and screen can be two terminals.
TEST(TerminalProcess, ACrashPutsBackTheModesOfInputAndOutputEach) {
    Pty keys;
    Pty screen;
    termios odd = screen.modes();  // the screen's terminal set apart from the keys' one
    odd.c_cc[VERASE] = 0x08;
    odd.c_cc[VINTR] = 0x18;
    ASSERT_EQ(tcsetattr(screen.slave, TCSANOW, &odd), 0);
    const termios keys_before = keys.modes();
    const termios screen_before = screen.modes();
    Child child = in_child(keys, screen, [] {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        const Terminal terminal;
        (void)raise(SIGSEGV);
    });
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    for (const auto& [name, pty, before] :
         {std::tuple{"keys", &keys, keys_before}, std::tuple{"screen", &screen, screen_before}}) {
        SCOPED_TRACE(name);
        const termios after = pty->modes();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        for (const int c : {VINTR, VQUIT, VERASE, VSUSP, VMIN, VTIME})
            EXPECT_EQ(after.c_cc[c], before.c_cc[c]) << "control character " << c;
    }
    EXPECT_NE(screen.output().find(alternate_off), std::string::npos);
}

// The threads of this process, by task id.
std::set<std::string> tasks() {
    std::set<std::string> ids;
    DIR* dir = opendir("/proc/self/task");
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ids.insert(entry->d_name);
    closedir(dir);
    return ids;
}

// A line of a task's status without its name: "State:", "SigBlk:".
std::string task_status(const std::string& task, std::string_view name) {
    std::FILE* status = std::fopen(("/proc/self/task/" + task + "/status").c_str(), "r");
    std::string value;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::string_view(line).starts_with(name))
            value = std::string(line + name.size() + 1);  // the tab after the name
    (void)std::fclose(status);
    return value;
}

// The redraw thread leaves the faults to the crash handler: blocked there, a fault on it
// would kill the program with the terminal left raw. It blocks the rest, which go to the
// program's thread.
TEST(TerminalProcess, TheRedrawThreadTakesTheFaults) {
    Pty pty;
    Child child = in_child(pty, pty, [] {
        const std::set<std::string> before = tasks();
        const Terminal terminal;
        const auto bit = [](int sig) { return 1ULL << (sig - 1); };
        const auto faults = bit(SIGSEGV) | bit(SIGBUS) | bit(SIGFPE) | bit(SIGILL) | bit(SIGABRT);
        const auto others = bit(SIGINT) | bit(SIGTSTP) | bit(SIGWINCH);
        int exit_status = 4;  // no new thread; a sanitizer's own can come besides
        for (const std::string& task : tasks()) {
            if (before.count(task) != 0) continue;
            // A new thread starts with every signal blocked and has its mask once it sleeps.
            while (task_status(task, "State:").front() != 'S') sched_yield();
            const auto blocked = std::stoull(task_status(task, "SigBlk:"), nullptr, 16);
            if ((blocked & faults) == 0 && (blocked & others) == others) _exit(0);
            exit_status = 2;
        }
        _exit(exit_status);
    });
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the faults blocked on the redraw thread, 4: no thread";
}

}  // namespace
}  // namespace qt
