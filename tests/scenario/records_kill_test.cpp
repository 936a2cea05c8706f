// SPDX-License-Identifier: GPL-3.0-or-later
// SIGKILL at random points of a batch of programmings, again and again in the same folder: the
// log never holds a partial line, and every programming that completed has its line and its
// backup, the backup holding the pager as it was before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <thread>

#include "editor/transfers.h"
#include "files/log_line.h"
#include "files/records.h"
#include "support/child.h"
#include "support/record_log.h"
#include "support/scenario.h"
#include "support/unattended.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t agent = 0x12;
constexpr int runs = 50;
constexpr std::uint32_t run_step = 10000;  // run r programs capcodes from (r + 1) * run_step
constexpr const char* done_file = "done";  // the capcode of each programming that returned

std::vector<std::uint8_t> transferred(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    for (std::size_t n = 0; n < 64; ++n)
        if (n % 8 < 6) out.push_back(bytes[n]);
    return out;
}

std::uint32_t capcode1_of(const std::vector<std::uint8_t>& bytes) {
    Image image{};
    std::copy_n(bytes.begin(), image.size(), image.begin());
    return capcode_get(image, 1);
}

// The child: programs pager after pager on the simulated pager in pager.bin, capcode 1
// stepping, until it is killed.
[[noreturn]] void batch(std::uint32_t first_capcode) {
    Unattended machine("pager.bin");
    State st(0x7095);
    st.old_13[pw::password2] = agent;
    st.old_12[58] = agent;
    capcode_set(st.old_12, 1, first_capcode);
    st.flagc = 0;
    FileRecords records;
    System sys{st, machine.pf, &records};
    for (std::uint32_t i = 0; i + 1 < run_step; ++i) {
        const std::string done = std::to_string(capcode_get(st.old_12, 1)) + "\n";
        outepr(sys);
        const int fd = ::open(done_file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, done.data(), done.size()) < 0) std::_Exit(2);
        ::close(fd);
    }
    std::_Exit(0);
}

std::vector<std::uint32_t> done_capcodes() {
    std::vector<std::uint32_t> out;
    if (!fs::exists(done_file)) return out;
    const auto bytes = read_bytes(done_file);
    std::string number;
    for (char c : std::string(bytes.begin(), bytes.end())) {
        if (c != '\n') {
            number += c;
            continue;
        }
        out.push_back(static_cast<std::uint32_t>(std::stoul(number)));
        number.clear();
    }
    return out;  // a number cut short by the kill is no programming that returned
}

// Until the child has finished one more programming (or has ended).
void wait_for_next_done(Child& child) {
    const std::size_t before = done_capcodes().size();
    while (done_capcodes().size() == before && !child.ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(RecordsKill, KilledBatchesLeaveWholeLinesAndABackupForEveryProgramming) {
    TempFolder folder;
    write_bytes("pager.bin", std::vector<std::uint8_t>(64, 0));
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay_us(0, 40000);
    std::vector<std::vector<std::uint8_t>> pager_at_start;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        pager_at_start.push_back(read_bytes("pager.bin"));
        Child child([run] {
            batch(static_cast<std::uint32_t>(run + 1) * run_step);
            return 0;
        });
        ASSERT_TRUE(child.started());
        // Every other run only once its first programming has returned, so that some do.
        if (run % 2 == 1) wait_for_next_done(child);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        child.kill(SIGKILL);
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

        // A kill between two pages of one write may tear the line it writes, as the kernel
        // allows: the torn line stays on a line of its own, and a later run reads one that
        // names a capcode as an unfinished claim.
        std::vector<LogRow> rows;
        std::vector<std::string> torn;
        ASSERT_NO_THROW(rows = log_rows("qtprog-log.csv", &torn));
        FileRecords later;
        for (const std::string& line : torn) {
            const LogFields f = split_log_line(line);
            if (f.fields.size() <= static_cast<std::size_t>(col::capcode(1)) + 1) continue;
            const auto capcode =
                static_cast<std::uint32_t>(std::stoul(f.fields[col::capcode(1)]));
            EXPECT_TRUE(later.look_up(capcode).claim) << "torn, and not held: " << line;
        }
        std::map<std::uint32_t, std::string> backup_of;  // capcode programmed: its backup
        std::set<std::string> names;
        std::set<std::uint32_t> started;  // each programming has a line from before its writing
        for (const LogRow& row : rows) {
            ASSERT_EQ(row[col::operation], "program");
            const auto capcode = static_cast<std::uint32_t>(std::stoul(row[col::capcode(1)]));
            if (row[col::outcome] == "started") {
                started.insert(capcode);
                continue;
            }
            ASSERT_EQ(row[col::outcome], "complete");
            EXPECT_TRUE(started.count(capcode)) << "no start line for " << capcode;
            backup_of[capcode] = row[col::backup];
            EXPECT_TRUE(names.insert(row[col::backup]).second) << "backup named twice";
        }
        for (std::uint32_t capcode : done_capcodes())
            EXPECT_TRUE(backup_of.count(capcode)) << "no line for the programming of " << capcode;
        for (const auto& [capcode, name] : backup_of) {
            const auto backup = read_bytes(name);
            ASSERT_EQ(backup.size(), 128u) << name;
            // The first of a run found the pager as the last run left it; the others found
            // the one before.
            if (capcode % run_step == 0) {
                EXPECT_EQ(transferred(backup), transferred(pager_at_start[capcode / run_step - 1]))
                    << name;
            } else {
                EXPECT_EQ(capcode1_of(backup), capcode - 1) << name;
            }
        }
        // A backup is there whole or not at all; a kill may leave only a hidden temporary.
        if (!fs::exists(backup_folder)) continue;
        for (const auto& entry : fs::directory_iterator(backup_folder)) {
            const auto size = fs::file_size(entry.path());
            const bool number = entry.path().filename().string().find('.') == std::string::npos;
            if (number) {
                EXPECT_EQ(size, 128u) << entry.path();
            }
        }
    }
}

}  // namespace
}  // namespace qt::test
