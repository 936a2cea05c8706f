// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

// Drives the password writer screen through scripted key presses and checks what it shows, holds
// in memory and writes to disk. A scenario's whole key script is queued before run(), which
// returns -1 once the program waits for a key the script no longer has, so each check sees the
// state at that wait. Changed digits stay in bytes 104 and 105 of the loaded password data until
// SPACE writes the data to the wholesale file. The agent password file is the source at login and
// must stay as it was.
constexpr const char* wholesale_file = "QT315P1.DAT";
// BIOS style key code: scan code 0x02 in the high byte, ASCII '1' (0x31) in the low byte.
constexpr std::uint16_t key_one = 0x0231;

// From capcode 1 to the password writer item: grid row 8, column 1.
Scenario& to_writer_item(Scenario& s) {
    // Depends on the cursor starting at capcode 1 and only queues keys, so the login keys must
    // already be in the script.
    for (int i = 0; i < 8; ++i) s.keys.add(key::down);
    s.keys.add(key::right);
    return s;
}

Scenario& open_writer(Scenario& s) {
    to_writer_item(s.login()).keys.add(key::enter);
    return s;
}

// Byte 103 is shown as the first two digits and stays fixed during a change; the four digits typed
// are packed two to a byte, so "5678" becomes 0x56, 0x78.
std::array<std::uint8_t, 3> password1(const Scenario& s) {
    return {s.st.old_13[103], s.st.old_13[104], s.st.old_13[105]};
}

TEST(Writer, HelpBoxOfItsItem) {
    Scenario s;
    to_writer_item(s.login());
    // No ENTER is queued: resting on the item is enough to show its help.
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(9, 18, 62), "     [   PC PASSWORD WRITER PROGRAM  ]" + std::string(24, ' '));
    EXPECT_EQ(s.text(9, 19, 62), "     Press ENTER ,you can into (PC PASSWORD WRITER PROGRAM) . ");
    for (int row : {18, 19, 20, 21}) EXPECT_EQ(s.attr(9, row), 0x1F) << row;
    EXPECT_EQ(s.text(9, 20, 62), std::string(62, ' '));
    // The cursor is back on the item's own grid cell after the box has been drawn.
    EXPECT_EQ(s.console.col(), 53);
    EXPECT_EQ(s.console.row(), 12);
    EXPECT_EQ(s.console.attr(), 0x0E);
}

TEST(Writer, OtherKeysInItsHelpBoxMoveTheCursor) {
    Scenario s;
    // One step up from row 8 gives row 7, and the column stays 1.
    to_writer_item(s.login()).keys.add(key::up);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.X1, 7);
    EXPECT_EQ(s.st.Y1, 1);
}

TEST(Writer, Screen) {
    Scenario s;
    open_writer(s);
    EXPECT_EQ(s.run(), -1);         // waiting for a menu key
    EXPECT_EQ(s.attr(1, 1), 0x0E);  // cleared in the attribute the help box pass left
    EXPECT_EQ(s.text(24, 3, 35), "     PC PASSWORD WRITER PROGRAM    ");
    EXPECT_EQ(s.attr(24, 3), 0x1E);
    EXPECT_EQ(s.text(24, 4, 38), "===================================== ");
    EXPECT_EQ(s.text(21, 9, 37), "     1 .WHOLESALE PASSWORD1 :  12ABCD");
    EXPECT_EQ(s.attr(52, 9), 0x0E);  // plain output
    EXPECT_EQ(s.text(20, 8, 1), "\xDA");
    EXPECT_EQ(s.text(64, 10, 1), "\xD9");
    EXPECT_EQ(s.text(5, 17, 63), "   select functionuse key words :" + std::string(30, ' '));
    EXPECT_EQ(s.text(9, 18, 63), "          1) CHANGE WHOLESALE PASSWORD1" + std::string(24, ' '));
    EXPECT_EQ(s.text(9, 19, 63),
              "  SPACE_BAR) WRITER PASSWORD  TO QT315P1.DAT FILES" + std::string(13, ' '));
    EXPECT_EQ(s.text(9, 20, 63), "        F10) QUIT" + std::string(46, ' '));
    EXPECT_EQ(s.attr(9, 20), 0x0E);
    EXPECT_EQ(s.attr(9, 21), 0x1E);
    EXPECT_EQ(s.text(6, 21, 1), "\xDA");
    EXPECT_EQ(s.text(75, 23, 1), "\xD9");
    EXPECT_EQ(s.text(8, 22, 56), "    Input key words to select function , F10->Quit      ");
    EXPECT_EQ(s.attr(8, 22), 0x1F);
}

// Only the whole code of the main keyboard's "1" changes the password.
TEST(Writer, OtherMenuKeysAreRefused) {
    // 0x4F31 is the keypad's 1: its low byte is 0x31 as in key_one, so a test of the ASCII half
    // alone would let it through.
    for (std::uint16_t code : {std::uint16_t{0x4F31}, key_of('!'), key_of('a'), key::enter}) {
        SCOPED_TRACE(code);
        Scenario s;
        open_writer(s).keys.add(code);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.speaker.error_tones(), 1u);
        EXPECT_EQ(s.attr(1, 1), 0x1F);  // redrawn
        EXPECT_EQ(s.text(8, 22, 12), "    Input ke");
        EXPECT_EQ(password1(s), (std::array<std::uint8_t, 3>{0x12, 0xAB, 0xCD}));
    }
}

TEST(Writer, ChangePrompt) {
    Scenario s;
    open_writer(s).keys.add(key_one);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.text(8, 22, 47), "    Please input PASSWORD1 ( 4 Dec digit ) : 12");
    // The prompt starts at column 8 and its 45 characters of text put "12" at columns 53 and 54,
    // so typing begins at 55.
    EXPECT_EQ(s.console.col(), 55);
}

TEST(Writer, ChangeShowsTheNewPassword) {
    Scenario s;
    // No ENTER follows: the fourth digit ends the entry.
    open_writer(s).keys.add(key_one).type("5678");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(password1(s), (std::array<std::uint8_t, 3>{0x12, 0x56, 0x78}));
    // The menu is drawn again with the new digits, while the file is still absent because only
    // SPACE writes it.
    EXPECT_EQ(s.text(21, 9, 37), "     1 .WHOLESALE PASSWORD1 :  125678");
    EXPECT_EQ(s.speaker.error_tones(), 0u);
    EXPECT_FALSE(fs::exists(wholesale_file));
}

// The agent's own password is refused, and the prompt comes back until other digits come.
TEST(Writer, ChangeToPassword2IsRefused) {
    Scenario s;
    // 3456 matches bytes 101 and 102 of the agent file, the digits typed after the agent code at
    // login.
    open_writer(s).keys.add(key_one).type("3456");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.speaker.error_tones(), 1u);
    EXPECT_EQ(s.text(8, 22, 47), "    Please input PASSWORD1 ( 4 Dec digit ) : 12");
    EXPECT_EQ(s.console.col(), 55);
    EXPECT_EQ(password1(s), (std::array<std::uint8_t, 3>{0x12, 0xAB, 0xCD}));

    Scenario t;
    // After the refusal, "34" fills the first byte and ENTER ends the second one empty, which
    // leaves it 0x00.
    open_writer(t).keys.add(key_one).type("3456").type("34\r");
    EXPECT_EQ(t.run(), -1);
    EXPECT_EQ(password1(t), (std::array<std::uint8_t, 3>{0x12, 0x34, 0x00}));
}

TEST(Writer, TwoEntersGiveZeroBytes) {
    struct Case {
        std::uint8_t b101, b102;
        bool refused;
    };
    // Two ENTERs enter 0000. That is accepted beside password 3456 but refused when the agent's
    // own password is 0000 too.
    for (const Case& c : {Case{0x34, 0x56, false}, Case{0x00, 0x00, true}}) {
        SCOPED_TRACE(c.refused);
        Scenario s;
        auto file = default_agent_file();
        file[101] = c.b101;
        file[102] = c.b102;
        write_bytes("QT315P2.DAT", file);
        // The digits are typed here instead of through login(), since the second case has another
        // password in its file.
        s.keys.type(c.refused ? "120000" : "123456");
        to_writer_item(s).keys.add(key::enter).add(key_one).add(key::enter).add(key::enter);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.speaker.error_tones(), c.refused ? 1u : 0u);
        EXPECT_EQ(password1(s), c.refused ? (std::array<std::uint8_t, 3>{0x12, 0xAB, 0xCD})
                                          : (std::array<std::uint8_t, 3>{0x12, 0x00, 0x00}));
    }
}

TEST(Writer, SmallAgentCodeShowsOneDigitInThePrompt) {
    Scenario s;
    auto file = default_agent_file();
    file[100] = 0x05;
    file[103] = 0x05;
    write_bytes("QT315P2.DAT", file);
    s.keys.type("053456");
    to_writer_item(s).keys.add(key::enter).add(key_one);
    EXPECT_EQ(s.run(), -1);
    // The prompt prints code 0x05 without a leading zero, so the cursor stands one column further
    // left than with 0x12; the menu line still shows "05".
    EXPECT_EQ(s.text(8, 22, 47), "    Please input PASSWORD1 ( 4 Dec digit ) : 5 ");
    EXPECT_EQ(s.console.col(), 54);
    EXPECT_EQ(s.text(52, 9, 6), "05ABCD");
}

TEST(Writer, SpaceWritesTheFileWithCarriageReturns) {
    Scenario s;
    auto file = default_agent_file();
    // The two 0x0A bytes, one inside the data and one at its end, each gain a 0x0D in front, so
    // 128 bytes become 130 on disk.
    file[5] = 0x0A;
    file[127] = 0x0A;
    write_bytes("QT315P2.DAT", file);
    open_writer(s).keys.add(key::space);
    EXPECT_EQ(s.run(), -1);
    std::vector<std::uint8_t> expected(file.begin(), file.begin() + 5);
    expected.push_back(0x0D);
    expected.insert(expected.end(), file.begin() + 5, file.begin() + 127);
    expected.push_back(0x0D);
    expected.push_back(0x0A);
    EXPECT_EQ(read_bytes(wholesale_file), expected);
    EXPECT_EQ(s.speaker.played().back(), (std::pair{350u, 350u}));
    EXPECT_EQ(s.attr(1, 1), 0x1F);  // redrawn
}

// The second write replaces the first whole.
TEST(Writer, SpaceTwice) {
    Scenario s;
    open_writer(s).keys.add(key::space).add(key_one).type("5678").add(key::space);
    EXPECT_EQ(s.run(), -1);
    // Only bytes 104 and 105 differ from the agent file. An appended second write would double the
    // length, and a skipped one would leave the old digits.
    auto expected = default_agent_file();
    expected[104] = 0x56;
    expected[105] = 0x78;
    EXPECT_EQ(read_bytes(wholesale_file), expected);
    EXPECT_EQ(s.speaker.played(),
              (std::vector<std::pair<unsigned, unsigned>>{{350, 350}, {350, 350}}));
}

TEST(Writer, FailedWriteIsReported) {
    Scenario s;
    // A directory under the file's name makes the write fail.
    fs::create_directory(wholesale_file);
    open_writer(s).keys.add(key::space);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.speaker.error_tones(), 1u);
    // Both sounds belong to the single error signal.
    EXPECT_EQ(s.speaker.played().size(), 2u);  // no completion tone
    EXPECT_TRUE(fs::is_directory(wholesale_file));
    EXPECT_EQ(s.text(24, 3, 35), "     PC PASSWORD WRITER PROGRAM    ");
}

// A wholesale password file that is a link to the agent password file is not written through.
TEST(Writer, NeverWritesTheAgentPasswordFile) {
    Scenario s;
    const auto agent = default_agent_file();
    write_bytes("QT315P2.DAT", agent);
    fs::create_symlink("QT315P2.DAT", wholesale_file);
    open_writer(s).keys.add(key::space);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.speaker.error_tones(), 1u);
    EXPECT_EQ(read_bytes("QT315P2.DAT"), agent);
    // The link itself must also survive, neither followed nor replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(wholesale_file));
}

// F10 leaves the change in memory only; the writer shows it when opened again.
TEST(Writer, F10KeepsTheChangeInMemory) {
    Scenario s;
    open_writer(s).keys.add(key_one).type("5678").add(key::f10);
    EXPECT_EQ(s.run(), -1);  // back on the settings screen, on the same item
    EXPECT_EQ(s.text(15, 1, 48), "     QT-650 & QT-640  Pager Programmer VER4.2   ");
    EXPECT_EQ(s.console.col(), 53);
    EXPECT_FALSE(fs::exists(wholesale_file));
    EXPECT_EQ(read_bytes("QT315P2.DAT"), default_agent_file());

    Scenario t;
    // The cursor is still on the writer item after F10, so ENTER alone opens it again.
    open_writer(t).keys.add(key_one).type("5678").add(key::f10).add(key::enter);
    EXPECT_EQ(t.run(), -1);
    EXPECT_EQ(t.text(21, 9, 37), "     1 .WHOLESALE PASSWORD1 :  125678");
}

}  // namespace
}  // namespace qt::test
