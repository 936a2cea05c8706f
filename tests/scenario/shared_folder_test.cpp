// SPDX-License-Identifier: GPL-3.0-or-later
// Two processes on one folder, the screen's SPACE beside the shell's program, one capcode list
// of 200 pagers, each killed at random and started again until the list is done: every capcode
// goes out complete once. Where a kill leaves a claim unfinished the test answers as the
// operator would: the screen's question with ENTER, the shell's refusal with release.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "core/agent_file.h"
#include "core/batch.h"
#include "files/records.h"
#include "editor/transfers.h"
#include "platform/stop_request.h"
#include "support/cradle_slot.h"
#include "support/record_log.h"
#include "support/scenario.h"
#include "support/unattended.h"

namespace qt::test {
namespace {

constexpr std::uint8_t agent = 0x12;
constexpr int rows = 200;
constexpr std::uint32_t first = 300000;

std::string list_text() {
    std::string text = "capcode 1,capcode 2,label\n";
    for (int i = 0; i < rows; ++i)
        text += std::to_string(first + static_cast<std::uint32_t>(i)) + ",,=order " +
                std::to_string(i) + "\n";
    return text;
}

bool list_done() {
    FileRecords records;
    for (int i = 0; i < rows; ++i)
        if (!records.look_up(first + static_cast<std::uint32_t>(i)).programmed) return false;
    return true;
}

// The screen: SPACE after SPACE on a.bin until the list is done; ENTER answers every question.
[[noreturn]] void screen() {
    Unattended machine("a.bin");
    State st(0x7095);
    st.old_13[pw::password2] = agent;
    st.old_12[58] = agent;
    FileRecords records;
    Batch batch(std::get<std::vector<ListRow>>(parse_capcode_list(list_text())), false, &records);
    System sys{.st = st, .pf = machine.pf, .records = &records, .batch = &batch,
               .cradle = "sim:a.bin"};
    while (!list_done()) outepr(sys);
    std::_Exit(0);
}

// The shell: one program run per pager on b.bin; a claim it refuses is released, as the
// operator does once the pager was looked at.
[[noreturn]] void shell() {
    while (!list_done()) {
        int fds[2];
        if (::pipe(fds) != 0) std::_Exit(3);
        const std::string line = std::string(agent_password) + "\n";
        (void)!::write(fds[1], line.data(), line.size());
        ::close(fds[1]);
        std::ostringstream out, err;
        TestClock clock;
        Shell sh{out, err, clock};
        (void)program_command({"--cradle", "sim:b.bin", "--capcodes", "list.csv",
                               "--password-fd", std::to_string(fds[0]), "--link-delay-us", "0",
                               "image.bin"},
                              sh);
        ::close(fds[0]);
        const std::string said = out.str();
        if (said.find(" held by an unfinished claim") != std::string::npos) {
            std::ostringstream o2, e2;
            Shell rel{o2, e2, clock};
            (void)release_command({said.substr(0, said.find(' '))}, rel);
        }
    }
    std::_Exit(0);
}

// Ends a child the test forked, whatever ends the test.
struct Child {
    pid_t pid = -1;
    explicit Child(void (*run)()) : pid(::fork()) {
        if (pid == 0) run();
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Whether it ended with status 0 by itself.
    bool ended() {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
};

TEST(SharedFolder, ScreenBesideShellKilledAtRandomGiveEveryCapcodeOnce) {
    TempFolder folder;
    write_bytes(agent_file_name, default_agent_file());
    for (const char* pager : {"a.bin", "b.bin"}) {
        const sim::Memory m = pager_with_code(0);
        write_bytes(pager, std::vector<std::uint8_t>(m.begin(), m.end()));
    }
    write_bytes("image.bin", logged_in_image_file(1000));
    const std::string list = list_text();
    write_bytes("list.csv", std::vector<std::uint8_t>(list.begin(), list.end()));
    std::mt19937 random(20261231);
    void (*const runs[2])() = {+[] { screen(); }, +[] { shell(); }};
    std::unique_ptr<Child> children[2];
    bool done[2] = {false, false};
    int kills = 0;
    while (!(done[0] && done[1])) {
        for (int i = 0; i < 2; ++i) {
            if (done[i]) continue;
            if (!children[i]) children[i] = std::make_unique<Child>(runs[i]);
            if (children[i]->pid < 0) children[i].reset();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        for (int i = 0; i < 2; ++i) {
            if (!children[i]) continue;
            if (children[i]->ended()) {
                done[i] = true;
                children[i].reset();
            } else if (random() % 3 == 0) {
                children[i].reset();  // SIGKILL, and a restart next round
                ++kills;
            }
        }
        ASSERT_LT(kills, 5000) << "no end in sight";
    }
    std::map<std::uint32_t, int> complete;
    std::vector<std::string> torn;  // a kill between two pages of a write, which the runs read
    for (const LogRow& row : log_rows(log_name, &torn))
        if (row[col::operation] == "program" && row[col::outcome] == "complete")
            ++complete[static_cast<std::uint32_t>(std::stoul(row[col::capcode(1)]))];
    EXPECT_EQ(complete.size(), static_cast<std::size_t>(rows));
    for (const auto& [capcode, times] : complete) EXPECT_EQ(times, 1) << capcode;
    std::cout << "[ counts   ] " << kills << " kills\n";
}

}  // namespace
}  // namespace qt::test
