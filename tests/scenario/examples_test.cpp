// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/shell.h"
#include "core/agent_file.h"
#include "sim/cradle_file.h"
#include "support/cradle_slot.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;
const fs::path examples = QTPROG_EXAMPLES;

// The settings rows of the screen, capcodes to frequency, but for Pass Word1 (row 12), which
// shows the agent code.
std::string settings_rows(const Scenario& s) {
    std::string rows;
    for (int row = 4; row <= 13; ++row)
        if (row != 12) rows += s.row_text(row) + "\n";
    return rows;
}

// The shipped agent password file logs in with 123456 and carries the wholesale password
// 12 AB CD; the factory pager reads as blank (agent code 0) and shows the very settings a
// fresh working image shows, so a trial's first F3 looks like a real pager.
TEST(Examples, AgentFileLogsInAndFactoryPagerReadsBackAsTheInitialImage) {
    std::string fresh;
    {
        Scenario plain;
        plain.login();
        EXPECT_EQ(plain.run(), -1);
        fresh = settings_rows(plain);
    }
    ASSERT_NE(fresh.find("Capcode #1 - "), std::string::npos) << fresh;

    Slot slot;
    Scenario s{&slot};
    fs::copy_file(examples / "QT315P2.DAT", agent_file_name);
    fs::copy_file(examples / "pager.bin", "pager.bin");
    auto opened = sim::open_pager_file("pager.bin", s.clock, 1000);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<sim::Pager>>(opened));
    slot.pager = std::move(std::get<std::unique_ptr<sim::Pager>>(opened));

    s.login().keys.add(key::f3).add(key::enter);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.speaker.error_tones(), 0u) << s.screen();  // read, not refused
    EXPECT_EQ(s.st.old_12[58], 0);
    EXPECT_EQ(settings_rows(s), fresh);
    EXPECT_EQ(s.text(28, 12, 6), "007095");  // unlocked: agent code 0, the default password

    const std::vector<std::uint8_t> agent_file = read_bytes(agent_file_name);
    ASSERT_EQ(agent_file.size(), 128u);
    EXPECT_EQ(std::vector<std::uint8_t>(agent_file.begin() + 100, agent_file.begin() + 106),
              (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x12, 0xAB, 0xCD}));
}

// The other agent's pager is refused by this agent's read; the example image shows without a
// warning, as a pager of this agent with its own capcodes and frequency.
TEST(Examples, OtherAgentsPagerIsRefusedAndTheImageIsAPlausibleOne) {
    Slot slot;
    Scenario s{&slot};
    fs::copy_file(examples / "QT315P2.DAT", agent_file_name);
    fs::copy_file(examples / "other-agent.bin", "pager.bin");
    auto opened = sim::open_pager_file("pager.bin", s.clock, 1000);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<sim::Pager>>(opened));
    slot.pager = std::move(std::get<std::unique_ptr<sim::Pager>>(opened));
    s.login().keys.add(key::f3);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(25, 18, 28), "AGENT'S PASS WORDS ERROR   !");

    std::ostringstream out, err;
    Shell shell{out, err, s.clock};
    EXPECT_EQ(show_command({(examples / "example.img").string()}, shell), 0);
    EXPECT_EQ(err.str(), "");
    for (const char* line :
         {"Capcode #1                 - 1000000\n", "Capcode #2                 - 1000100\n",
          "Pass Word1                 - 127095\n", "FREQUENCE                  - 153912500Hz\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
}

}  // namespace
}  // namespace qt::test
