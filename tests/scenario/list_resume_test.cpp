// SPDX-License-Identifier: GPL-3.0-or-later
// A capcode list programmed, the program killed in the middle, and the list taken up again:
// every row goes out complete once, in its order, none twice and none skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <thread>

#include "core/batch.h"
#include "editor/transfers.h"
#include "files/records.h"
#include "support/child.h"
#include "support/record_log.h"
#include "support/scenario.h"
#include "support/unattended.h"

namespace qt::test {
namespace {

constexpr std::uint8_t agent = 0x12;
constexpr int rows = 20;

std::vector<ListRow> the_list() {
    std::string text = "capcode 1,label\n";
    for (int i = 0; i < rows; ++i)
        text += std::to_string(5000 + 7 * i) + ",,order " + std::to_string(i) + "\n";
    return std::get<std::vector<ListRow>>(parse_capcode_list(text));
}

// SPACE after SPACE on the pager in pager.bin, from the list, until the list is done.
void program_the_list() {
    Unattended machine("pager.bin");
    State st(0x7095);
    st.old_13[pw::password2] = agent;
    st.old_12[58] = agent;
    FileRecords records;
    Batch batch(the_list(), false, &records);
    System sys{.st = st, .pf = machine.pf, .records = &records, .batch = &batch};
    // Each pager takes a row, or settles one left by the kill: a list that goes on longer
    // refuses the same row again and again.
    for (int pager = 0; pager < 2 * rows && batch.next(st); ++pager) outepr(sys);
}

std::vector<std::uint32_t> complete_capcodes() {
    std::vector<std::uint32_t> out;
    for (const auto& row : log_rows())
        if (row[col::operation] == "program" && row[col::outcome] == "complete")
            out.push_back(static_cast<std::uint32_t>(std::stoul(row[col::capcode(1)])));
    return out;
}

TEST(ListResume, KilledInTheMiddleAndTakenUpAgainEveryRowGoesOutOnce) {
    std::mt19937 random(20261225);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TempFolder folder;
        const auto kill_after = static_cast<std::size_t>(3 + random() % 12);
        Child child([] {
            program_the_list();
            return 0;
        });
        ASSERT_TRUE(child.started());
        // Until the kill is due, or the child ended by itself, or the deadline passed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool ended = false;
        while (!ended && complete_capcodes().size() < kill_after &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 2000));
            ended = child.ended();
        }
        if (!ended) child.kill(SIGKILL);
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill, status " << status;
        ASSERT_GE(complete_capcodes().size(), kill_after) << "no end before the deadline";

        program_the_list();  // the restart
        std::vector<std::uint32_t> expected;
        for (const ListRow& row : the_list()) expected.push_back(row.capcode1);
        EXPECT_EQ(complete_capcodes(), expected);
    }
}

}  // namespace
}  // namespace qt::test
