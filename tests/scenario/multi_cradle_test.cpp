// SPDX-License-Identifier: GPL-3.0-or-later
// Several simulated cradles in one batch, pagers put in and taken out at random by a hand per
// cradle, some taken out in the middle of their programming: every capcode of the sequence goes
// out complete exactly once, every programming has its line and a whole backup, and the image
// file ends with the next capcode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "core/agent_file.h"
#include "platform/stop_request.h"
#include "support/cradle_slot.h"
#include "support/record_log.h"
#include "support/scenario.h"
#include "support/watchdog.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::uint32_t first_capcode = 300000;

// A blank pager whose bytes tell it from the others, so that its backup can be checked.
sim::Memory pager_number(std::uint32_t n) {
    sim::Memory m = pager_with_code(0);
    m[0] = static_cast<std::uint8_t>(n);
    m[1] = static_cast<std::uint8_t>(n >> 8);
    return m;
}

ino_t inode_of(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::uintmax_t log_size() {
    std::error_code ec;
    const auto size = fs::file_size("qtprog-log.csv", ec);
    return ec ? 0 : size;
}

// Polls until done() or the time is up; whether done() came true.
template <class Done>
bool wait_until(Done done, milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

// One hand at one cradle: puts pager after pager in. One in five it takes out at a random
// moment, often in the middle of its programming; the others it leaves in until they are
// written (the simulated pager writes its file back) and the log has taken their lines. A pager
// that the watch has not written in time is taken out for longer, so that however slow the
// machine the watch sees the cradle empty before the next one goes in.
void hand(const std::string& cradle, std::uint32_t first, std::atomic<bool>& over, unsigned seed) {
    std::mt19937 random(seed);
    milliseconds out_for(20);
    for (std::uint32_t n = first; !over; ++n) {
        const std::string next = cradle + ".next";
        const sim::Memory m = pager_number(n);
        write_bytes(next, std::vector<std::uint8_t>(m.begin(), m.end()));
        const std::uintmax_t log_before = log_size();
        fs::rename(next, cradle);
        const ino_t put = inode_of(cradle);
        bool written = true;
        if (random() % 5 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        } else {
            // A programming's two lines, its start and its end, are each longer than this.
            constexpr std::uintmax_t two_lines = std::uintmax_t{2} * 120;
            written = wait_until([&] { return over || inode_of(cradle) != put; }, seconds(3));
            if (written)
                wait_until([&] { return over || log_size() >= log_before + two_lines; },
                           seconds(3));
        }
        fs::remove(cradle);
        out_for = written ? milliseconds(20) : std::min(out_for * 2, milliseconds(2000));
        std::this_thread::sleep_for(out_for);
    }
}

// In memory where it can: every record line and backup is synced, which on a disk takes longer
// than the programming itself.
fs::path quick_folder() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

void batch_on(int cradles, unsigned pagers) {
    TempFolder folder(quick_folder());
    write_bytes(agent_file_name, default_agent_file());
    write_bytes("image.bin", logged_in_image_file(first_capcode));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "123456\n", 7), 7);
    ::close(fds[1]);
    Args args = {"image.bin",       "--watch",
                 "--step",          "1",
                 "--count",         std::to_string(pagers),
                 "--link-delay-us", "0",
                 "--password-fd",   std::to_string(fds[0])};
    std::vector<std::string> names;
    for (int c = 0; c < cradles; ++c) {
        names.push_back("cradle" + std::to_string(c) + ".bin");
        args.insert(args.end(), {"--cradle", "sim:" + names.back()});
    }
    std::atomic<bool> over = false;
    std::vector<std::thread> hands;
    hands.reserve(static_cast<std::size_t>(cradles));
    for (int c = 0; c < cradles; ++c)
        hands.emplace_back(hand, names[static_cast<std::size_t>(c)],
                           static_cast<std::uint32_t>(c) << 16, std::ref(over),
                           static_cast<unsigned>(c + 1));
    std::ostringstream out, err;
    TestClock clock;
    Shell shell{out, err, clock};
    int status = 0;
    {
        Watchdog watchdog(seconds(300));
        status = program_command(args, shell);
        EXPECT_FALSE(watchdog.fired()) << "stopped by the watchdog";
    }
    over = true;
    for (auto& h : hands) h.join();
    ::close(fds[0]);
    stop_requested = 0;
    EXPECT_EQ(err.str(), "");

    // Lines whole (log_rows throws otherwise), one final line per programming.
    const auto rows = log_rows();
    std::multiset<std::uint32_t> complete;
    std::set<std::string> backups;
    for (const auto& row : rows) {
        if (row[col::operation] != "program" || row[col::outcome] == "started") continue;
        if (row[col::outcome] == "complete")
            complete.insert(static_cast<std::uint32_t>(std::stoul(row[col::capcode(1)])));
        if (row[col::backup].empty()) continue;
        EXPECT_TRUE(backups.insert(row[col::backup]).second) << row[col::backup];
        EXPECT_EQ(read_bytes(row[col::backup]).size(), 128u) << row[col::backup];
    }
    std::multiset<std::uint32_t> sequence;
    for (std::uint32_t i = 0; i < pagers; ++i) sequence.insert(first_capcode + i);
    EXPECT_EQ(complete, sequence);
    const auto file = read_bytes("image.bin");
    Image image{};
    std::copy_n(file.begin(), image.size(), image.begin());
    EXPECT_EQ(capcode_get(image, 1), first_capcode + pagers);
    // Each stdout line names its cradle.
    std::istringstream lines(out.str());
    std::map<std::string, int> per_cradle;
    for (std::string line; std::getline(lines, line);)
        ++per_cradle[line.substr(0, line.find(": "))];
    for (const auto& name : names) EXPECT_GT(per_cradle["sim:" + name], 0) << name;
    // Status 1 as soon as one pager was taken out too soon.
    const bool failures = std::any_of(rows.begin(), rows.end(), [](const LogRow& row) {
        return row[col::operation] == "program" && row[col::outcome] != "complete" &&
               row[col::outcome] != "started";
    });
    EXPECT_EQ(status, failures ? 1 : 0);
}

TEST(MultiCradle, TwoCradlesFiveHundredPagers) { batch_on(2, 500); }
TEST(MultiCradle, FourCradlesFiveHundredPagers) { batch_on(4, 500); }
// The same, short enough for ThreadSanitizer, which runs it some thirty times slower.
TEST(MultiCradleShort, TwoCradlesFortyPagers) { batch_on(2, 40); }
TEST(MultiCradleShort, FourCradlesFortyPagers) { batch_on(4, 40); }

// The cradle's pager swapped for another as a hand does it: taken out for long enough that the
// watch sees the cradle empty, however slow the machine, then the other put in.
void swap_pager(const std::string& cradle, const sim::Memory& next) {
    fs::remove(cradle);
    std::this_thread::sleep_for(milliseconds(400));
    write_bytes(cradle + ".next", std::vector<std::uint8_t>(next.begin(), next.end()));
    fs::rename(cradle + ".next", cradle);
}

std::size_t rows_ending(const std::string& outcome) {
    const auto rows = finished(log_rows());
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [&](const LogRow& r) { return r[col::outcome] == outcome; }));
}

// A pager that another cradle's refusal kept waiting goes out once the refusal ends: a refused
// pager takes nothing of the count. Both cradles start with another agent's pager, so whichever
// looks second waits for the first one's refusal; then each gets a blank pager, and the batch
// ends with the one pager of its count.
TEST(MultiCradle, ARefusalInOneCradleLeavesTheCountToTheOthers) {
    TempFolder folder(quick_folder());
    write_bytes(agent_file_name, default_agent_file());
    write_bytes("image.bin", logged_in_image_file(first_capcode));
    const std::vector<std::string> cradles = {"a.bin", "b.bin"};
    for (const auto& cradle : cradles) {
        const sim::Memory other_agents = pager_with_code(0x34);
        write_bytes(cradle, std::vector<std::uint8_t>(other_agents.begin(), other_agents.end()));
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "123456\n", 7), 7);
    ::close(fds[1]);
    std::atomic<bool> over = false;
    std::thread hand([&] {
        if (!wait_until([&] { return over || rows_ending("agent's password error") == 2; },
                        seconds(120)) ||
            over)
            return;
        for (const auto& cradle : cradles) swap_pager(cradle, pager_with_code(0));
    });
    std::ostringstream out, err;
    TestClock clock;
    Shell shell{out, err, clock};
    int status = 0;
    {
        // The look is short beside the check pass that the first pager in hand takes.
        Watchdog watchdog(seconds(60));
        status = program_command({"image.bin", "--watch", "--step", "1", "--count", "1", "--cradle",
                                  "sim:a.bin", "--cradle", "sim:b.bin", "--link-delay-us", "20",
                                  "--password-fd", std::to_string(fds[0])},
                                 shell);
        EXPECT_FALSE(watchdog.fired()) << "stopped by the watchdog: " << out.str();
    }
    over = true;
    hand.join();
    ::close(fds[0]);
    stop_requested = 0;
    EXPECT_EQ(status, 1) << "two pagers were refused";
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(rows_ending("agent's password error"), 2u) << out.str();
    EXPECT_EQ(rows_ending("complete"), 1u) << out.str();
    std::istringstream lines(out.str());
    std::multiset<std::string> kinds;
    for (std::string line; std::getline(lines, line);)
        kinds.insert(line.substr(line.find(' ', line.find(": ") + 2) + 1));
    EXPECT_EQ(kinds.count("agent's password error"), 2u) << out.str();
    EXPECT_EQ(kinds.count("complete backups/1"), 1u) << out.str();
    EXPECT_EQ(kinds.size(), 3u) << out.str();
}

}  // namespace
}  // namespace qt::test
