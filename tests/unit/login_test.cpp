// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/agent_file.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// Drives the login by scripted keys and checks the screen, the attributes and the state left
// behind, then tests the agent file loader on its own. A test that needs a special password writes
// the agent file before it calls run(), which compares the typed digits with that file. A status
// of -1 means the keys ran out with the program still going, and 1 means that the program ended by
// itself.
constexpr const char* settings_title = "     QT-650 & QT-640  Pager Programmer VER4.2   ";

// The script stops after two digits, so the screen is caught with the password half typed.
TEST(Login, TitleScreenAsksForThePassword) {
    Scenario s;
    s.keys.type("12");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(14, 1, 47), " QT-650 & QT-640 PAGER PROGRAMMER(AGENT) VER4.2");
    EXPECT_EQ(s.text(13, 2, 50), std::string(49, '=') + " ");
    EXPECT_EQ(s.text(13, 10, 30), "PLEASE ENTER YOUR PASSWORD2:**");
    EXPECT_EQ(s.attr(13, 10), 0x2E);
    EXPECT_EQ(s.attr(41, 10), 0x07);  // the echo keeps the start attribute
    EXPECT_EQ(s.attr(1, 1), 0x07);
    // The 28-character prompt fills columns 13 to 40 and the two stars 41 and 42, so the cursor
    // waits in 43.
    EXPECT_EQ(s.console.col(), 43);
}

// Six hex digits make up the three bytes at 100 to 102, so AB CD EF matches "abcdef" in either
// case. Only the first of them, 0xAB, is looked for in old_12[58] and at the start of "AB7095".
TEST(Login, AcceptsEitherCaseAndStampsTheAgentCode) {
    for (const char* typed : {"abcdef", "ABCDEF", "aBcDeF"}) {
        Scenario s;
        auto file = default_agent_file();
        file[100] = 0xAB;
        file[101] = 0xCD;
        file[102] = 0xEF;
        write_bytes(agent_file_name, file);
        s.keys.type(typed);
        EXPECT_EQ(s.run(), -1) << typed;
        EXPECT_EQ(s.text(15, 1, 48), settings_title) << typed;
        EXPECT_EQ(s.st.old_12[58], 0xAB);
        EXPECT_EQ(s.text(28, 12, 6), "AB7095");
        EXPECT_EQ(s.st.MUTL, 2);
    }
}

// Three Enters complete a password without a single digit and compare equal to 00 00 00.
TEST(Login, EnterThreeTimesMatchesZeros) {
    Scenario s;
    auto file = default_agent_file();
    file[100] = file[101] = file[102] = 0;
    write_bytes(agent_file_name, file);
    s.keys.type("\r\r\r");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(15, 1, 48), settings_title);
}

TEST(Login, WrongThenRightContinues) {
    Scenario s;
    s.keys.type("123457");
    EXPECT_EQ(s.run(), -1);
    // The typed value is a secret: masked on the wrong-password line.
    EXPECT_EQ(s.text(13, 10, 26), "****** IS WRONG PASSWORD .");
    EXPECT_EQ(s.attr(13, 10), 0x2E);
    EXPECT_EQ(s.text(13, 11, 34), "PLEASE AGAIN ENTER YOUR PASSWORD2:");
    EXPECT_EQ(s.console.col(), 47);
    EXPECT_EQ(s.console.row(), 11);
    EXPECT_TRUE(s.speaker.tones.empty());

    // A new scenario plays the whole sequence at once: 000000 is refused, and the second try still
    // reaches the settings screen.
    Scenario again;
    again.keys.type("000000").type(agent_password);
    EXPECT_EQ(again.run(), -1);
    EXPECT_EQ(again.text(15, 1, 48), settings_title);
    EXPECT_EQ(again.st.old_12[58], 0x12);
}

TEST(Login, TwoWrongEndTheProgramOnAClearedScreen) {
    Scenario s;
    // The second try is three Enters, which count as zeros and so are wrong for the default file.
    s.keys.type("000000").type("\r\r\r");
    EXPECT_EQ(s.run(), 1);
    std::string blank;
    for (int r = 0; r < 25; ++r) blank += std::string(80, ' ') + "\n";
    EXPECT_EQ(s.screen(), blank);
    EXPECT_EQ(s.attr(1, 1), 0x07);
    // A failed login must leave no agent code stamped.
    EXPECT_EQ(s.st.old_12[58], 0x00);
}

TEST(Login, OnlyTheThreePasswordBytesCount) {
    Scenario s;
    auto file = default_agent_file();
    for (std::size_t i = 0; i < file.size(); ++i)
        if (i < 100 || i > 102) file[i] = 0xFF;
    write_bytes(agent_file_name, file);
    s.login();
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(15, 1, 48), settings_title);
    // Bytes that play no part in the comparison must still reach old_13 unchanged.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), s.st.old_13.begin()));
}

TEST(AgentFile, MissingOrShortIsAClearError) {
    TempFolder folder;
    std::array<std::uint8_t, 128> image{};
    auto error = load_agent_file(image);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("QT315P2.DAT"), std::string::npos);

    // The last password byte is at index 102, so 102 bytes fall one short and 103 are just enough.
    write_bytes(agent_file_name, std::vector<std::uint8_t>(102, 0x11));
    error = load_agent_file(image);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("too short"), std::string::npos);

    write_bytes(agent_file_name, std::vector<std::uint8_t>(103, 0x11));
    EXPECT_FALSE(load_agent_file(image).has_value());
    EXPECT_EQ(image[102], 0x11);
    EXPECT_EQ(image[103], 0x00);  // the rest of a short file is zero
    EXPECT_EQ(image[127], 0x00);

    std::vector<std::uint8_t> longer(200, 0x22);
    write_bytes(agent_file_name, longer);
    EXPECT_FALSE(load_agent_file(image).has_value());
    EXPECT_EQ(image[127], 0x22);
}

// A FIFO would hang the start, a device would log in with whatever it gives.
TEST(AgentFile, OnlyARegularFileIsRead) {
    namespace fs = std::filesystem;
    const std::pair<const char*, void (*)()> kinds[] = {
        {"FIFO", [] { ASSERT_EQ(::mkfifo(agent_file_name, 0644), 0); }},
        {"device", [] { fs::create_symlink("/dev/zero", agent_file_name); }},
        {"folder", [] { fs::create_directory(agent_file_name); }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        // Each kind needs a fresh folder, because mkfifo and the others fail when the name is
        // already there.
        TempFolder folder;
        make();
        std::array<std::uint8_t, 128> image{};
        // The 0x77 fill shows whether a refused load wrote into the caller's buffer.
        image.fill(0x77);
        const auto error = load_agent_file(image);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, "QT315P2.DAT: cannot read the agent password file: not a regular file");
        EXPECT_EQ(image[100], 0x77);
    }
}

}  // namespace
}  // namespace qt::test
