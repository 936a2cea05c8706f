// SPDX-License-Identifier: GPL-3.0-or-later
// Two processes on one folder, the screen's SPACE beside the shell's program, one capcode list
// of 200 pagers, each killed at random and started again until the list is done: every capcode
// goes out complete once. Where a kill leaves a claim unfinished the test answers as the
// operator would: the screen's question with ENTER, the shell's refusal with release.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "core/agent_file.h"
#include "core/batch.h"
#include "files/records.h"
#include "editor/transfers.h"
#include "platform/stop_request.h"
#include "support/child.h"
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

struct Said {
    std::string out;
    std::string err;
};

// One program run as the shell runs it, the agent password on a pipe.
Said program(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) std::_Exit(3);
    const std::string line = std::string(agent_password) + "\n";
    (void)!::write(fds[1], line.data(), line.size());
    ::close(fds[1]);
    args.insert(args.end() - 1, {"--password-fd", std::to_string(fds[0]), "--link-delay-us", "0"});
    std::ostringstream out, err;
    TestClock clock;
    Shell sh{out, err, clock};
    (void)program_command(args, sh);
    ::close(fds[0]);
    return {out.str(), err.str()};
}

// A claim the shell refused as unfinished is released, as the operator does once the pager was
// looked at.
void release_if_held(const Said& said) {
    if (said.out.find(" held by an unfinished claim") == std::string::npos) return;
    std::ostringstream out, err;
    TestClock clock;
    Shell sh{out, err, clock};
    (void)release_command({said.out.substr(0, said.out.find(' '))}, sh);
}

// The shell: one program run per pager on b.bin.
[[noreturn]] void shell() {
    while (!list_done())
        release_if_held(program({"--cradle", "sim:b.bin", "--capcodes", "list.csv", "image.bin"}));
    std::_Exit(0);
}

// Starts each run, kills one at random now and then and starts it again, until each has ended
// by itself; the kills made.
int killed_at_random(void (*const (&runs)[2])(), std::mt19937& random) {
    std::unique_ptr<Child> children[2];
    bool done[2] = {false, false};
    int kills = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!(done[0] && done[1])) {
        for (int i = 0; i < 2; ++i) {
            if (done[i]) continue;
            if (!children[i])
                children[i] = std::make_unique<Child>([run = runs[i]] {
                    run();
                    return 0;
                });
            if (!children[i]->started()) children[i].reset();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        for (int i = 0; i < 2; ++i) {
            if (!children[i]) continue;
            if (children[i]->ended()) {
                const int status = children[i]->wait();
                done[i] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                children[i].reset();  // a failed run starts again
            } else if (random() % 3 == 0) {
                children[i].reset();  // SIGKILL, and a restart next round
                ++kills;
            }
        }
        if (kills >= 5000 || std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "no end in sight after " << kills << " kills";
            break;
        }
    }
    return kills;
}

// Each capcode 1 of a complete programming in the log, with how often it went out.
std::map<std::uint32_t, int> complete_capcodes() {
    std::map<std::uint32_t, int> complete;
    std::vector<std::string> torn;  // a kill between two pages of a write, which the runs read
    for (const LogRow& row : log_rows(log_name, &torn))
        if (row[col::operation] == "program" && row[col::outcome] == "complete")
            ++complete[static_cast<std::uint32_t>(std::stoul(row[col::capcode(1)]))];
    return complete;
}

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
    const int kills = killed_at_random(runs, random);
    const auto complete = complete_capcodes();
    EXPECT_EQ(complete.size(), static_cast<std::size_t>(rows));
    for (const auto& [capcode, times] : complete) EXPECT_EQ(times, 1) << capcode;
    std::cout << "[ counts   ] " << kills << " kills\n";
}

// Two stepping runs from copies of one image, one pager per run on cradles of their own, share
// the sequence through the log: a capcode the other holds by its claim is passed by; one the
// other programmed already is refused as a duplicate and ends the run, as it always has, and
// the operator goes on from the capcode after the last that went out.
constexpr std::uint32_t step_first = 1000;
constexpr int pagers = 200;

std::optional<std::uint32_t> highest_programmed() {
    FileRecords records;
    std::optional<std::uint32_t> highest;
    for (std::uint32_t c = step_first; c < step_first + 2 * pagers; ++c)
        if (records.look_up(c).programmed) highest = c;
    return highest;
}

bool steps_done() {
    FileRecords records;
    for (std::uint32_t c = step_first; c < step_first + pagers; ++c)
        if (!records.look_up(c).programmed) return false;
    return true;
}

[[noreturn]] void stepper(const std::string& name) {
    const std::string image = name + "-image.bin";
    while (!steps_done()) {
        const Said said =
            program({"--cradle", "sim:" + name + ".bin", "--step", "1", image});
        release_if_held(said);
        if (said.err.find(" was programmed ") == std::string::npos) continue;
        // Renamed into place: a kill while it is written leaves the image as it was.
        write_bytes(image + ".new", logged_in_image_file(*highest_programmed() + 1));
        std::filesystem::rename(image + ".new", image);
    }
    std::_Exit(0);
}

TEST(SharedFolder, TwoSteppingRunsKilledAtRandomGiveEveryCapcodeOnce) {
    TempFolder folder;
    write_bytes(agent_file_name, default_agent_file());
    for (const char* name : {"a", "b"}) {
        const sim::Memory m = pager_with_code(0);
        write_bytes(std::string(name) + ".bin", std::vector<std::uint8_t>(m.begin(), m.end()));
        write_bytes(std::string(name) + "-image.bin", logged_in_image_file(step_first));
    }
    std::mt19937 random(20261230);
    void (*const runs[2])() = {+[] { stepper("a"); }, +[] { stepper("b"); }};
    const int kills = killed_at_random(runs, random);
    const auto complete = complete_capcodes();
    for (std::uint32_t c = step_first; c < step_first + pagers; ++c)
        EXPECT_TRUE(complete.contains(c)) << c;
    for (const auto& [capcode, times] : complete) EXPECT_EQ(times, 1) << capcode;
    // A written pager's line names its backup. A claim ended with no write (its pager held it
    // after a kill before the outcome line) names none: its backup went with the lost line.
    std::vector<std::string> torn;
    std::map<std::string, std::string> claimed;  // claim: capcode 1 of its started line
    int settled = 0;
    for (const LogRow& row : log_rows(log_name, &torn)) {
        if (row[col::operation] != "program") continue;
        if (row[col::outcome] == "started") claimed[row[col::claim]] = row[col::capcode(1)];
        if (row[col::outcome] != "complete") continue;
        if (row[col::backup].empty()) {
            ++settled;
            EXPECT_EQ(claimed[row[col::claim]], row[col::capcode(1)]) << row[col::claim];
            continue;
        }
        EXPECT_EQ(read_bytes(row[col::backup]).size(), 128u) << row[col::capcode(1)];
    }
    std::cout << "[ counts   ] " << kills << " kills, " << settled << " settled\n";
}

}  // namespace
}  // namespace qt::test
