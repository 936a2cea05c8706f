// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/agent_file.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

// Puts the image and its tail end to end in the order a settings file holds them, so one
// comparison covers the whole 128 bytes.
std::vector<std::uint8_t> image_and_tail(const State& st) {
    std::vector<std::uint8_t> bytes(st.old_12.begin(), st.old_12.end());
    bytes.insert(bytes.end(), st.tail.begin(), st.tail.end());
    return bytes;
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on, with i = 37 giving 262, stored as 6. As 7
// is odd, no value repeats within 256 bytes, so a load that shifts, swaps or drops bytes can't
// match by chance.
std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// The names in the scenario's folder, sorted.
std::vector<std::string> folder_files(const Scenario& s) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(s.folder.path()))
        names.push_back(e.path().filename());
    // directory_iterator gives entries in no particular order, so exact comparison with a list
    // needs the sort.
    std::sort(names.begin(), names.end());
    return names;
}

// A help box row from column 9.
std::string help_row(const Scenario& s, int row, int width = 62) { return s.text(9, row, width); }

// Saves in one scenario and loads in a second, whose state starts afresh; only the bytes kept in
// saved and file pass between them.
TEST(ImageFiles, SavedSettingsLoadBackAfterARestart) {
    std::vector<std::uint8_t> saved;
    std::vector<std::uint8_t> file;
    {
        Scenario s;
        // One changed byte lies in the image and the next in the tail, so a save or load that left
        // out either part would show.
        s.st.old_12[16] = 0x42;  // settings that differ from the initial ones
        s.st.tail[31] = 0x99;
        // At 300 bytes it is longer than a settings file: a save that wrote over its start without
        // replacing it would leave 300 bytes and fail the size check of 128 below.
        write_bytes("SET1", std::vector<std::uint8_t>(300, 0x55));  // an older, longer file
        // F4 opens the name prompt, the carriage return ends the name, and Enter answers the
        // result screen. The run then returns -1 with the program waiting for a key that is not
        // queued; F10 would give 1.
        s.login().keys.add(key::f4).type("SET1\r").add(key::enter);
        EXPECT_EQ(s.run(), -1);
        saved = image_and_tail(s.st);
        file = read_bytes("SET1");
        // The same tone also follows a refused load once its message is answered, so it marks the
        // return to the main screen and does not by itself prove success.
        EXPECT_EQ(s.speaker.played().back(), (std::pair{350u, 250u}));
        EXPECT_EQ(s.st.fname, "SET1");
    }
    ASSERT_EQ(file.size(), 128u);
    EXPECT_EQ(file, saved);

    Scenario s;
    // Written again from memory, so the second scenario does not depend on what the first left on
    // disk.
    write_bytes("SET1", file);
    s.login().keys.add(key::f5).type("SET1\r");
    EXPECT_EQ(s.run(), -1);  // at the completion notice of the next screen
    EXPECT_EQ(image_and_tail(s.st), file);
    // A load goes through the read buffer old_16 as well as the image. The range compared is the
    // length of file, 128 bytes, so anything beyond that in the buffer is not checked.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), s.st.old_16.begin()));
    EXPECT_EQ(s.speaker.played().back(), (std::pair{350u, 250u}));
    EXPECT_EQ(help_row(s, 18),
              std::string(16, ' ') + "Read from file is complete  !" + std::string(17, ' '));
}

TEST(ImageFiles, SavePrompt) {
    Scenario s;
    s.login().keys.add(key::f4).type("AB");
    EXPECT_EQ(s.run(), -1);  // still typing the name
    // The row is 62 columns wide: 33 of prompt with its indent, 2 typed letters and 27 blanks.
    EXPECT_EQ(help_row(s, 18), "   Please enter write file name :AB" + std::string(27, ' '));
    EXPECT_EQ(help_row(s, 19), "   " + std::string(46, '-') + std::string(13, ' '));
    EXPECT_EQ(help_row(s, 22),
              "   File will be saved in the USER directory ." + std::string(17, ' '));
    EXPECT_EQ(s.attr(9, 20), 0x0E);
    // Text starts at column 9 and 35 characters are on the row, so they fill columns 9 to 43 and
    // the cursor waits at 44.
    EXPECT_EQ(s.console.col(), 44);
}

TEST(ImageFiles, SaveResultScreen) {
    Scenario s;
    s.login().keys.add(key::f4).type("AB\r");
    EXPECT_EQ(s.run(), -1);
    // Compares 58 columns, 9 to 66: 19 blanks, 22 characters of message and 17 blanks. The failure
    // message is one character shorter, so the tests for it expect 18 blanks at the end.
    EXPECT_EQ(help_row(s, 18, 58),
              std::string(19, ' ') + "Write file complete  !" + std::string(17, ' '));
    EXPECT_EQ(help_row(s, 20),
              std::string(16, ' ') + "Press any  key  to continue ..." + std::string(15, ' '));
    // The directory hint of the prompt stood on this row and has to be wiped.
    EXPECT_EQ(help_row(s, 22), std::string(62, ' '));
    EXPECT_EQ(s.attr(9, 18), 0x0E);
    EXPECT_EQ(s.clock.waits_ms.back(), 1500u);
    EXPECT_EQ(s.speaker.error_tones(), 0u);
}

// A save that fails says so, keeps the old file and leaves no temporary behind.
TEST(ImageFiles, FailedSaveIsReported) {
    // Two ways to fail: the first name lies in a folder that does not exist, the second is itself
    // a folder.
    for (const char* name : {"nodir/SET1", "SUB"}) {
        SCOPED_TRACE(name);
        Scenario s;
        fs::create_directory("SUB");
        s.login().keys.add(key::f4).type(std::string(name) + "\r");
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.speaker.error_tones(), 1u);
        EXPECT_EQ(help_row(s, 18, 58),
                  std::string(19, ' ') + "Write file failure  !" + std::string(18, ' '));
        EXPECT_EQ(s.attr(9, 18), 0x04);
        EXPECT_EQ(s.attr(9, 20), 0x04);
        EXPECT_EQ(help_row(s, 20),
                  std::string(16, ' ') + "Press any  key  to continue ..." + std::string(15, ' '));
        EXPECT_EQ(s.clock.waits_ms.back(), 1500u);
        EXPECT_TRUE(fs::is_directory("SUB"));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(s.folder.path()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        // A temporary file left by the failed save would be an extra name here. SUB is made in
        // both cases, so the list is the same for each.
        EXPECT_EQ(names, (std::vector<std::string>{"QT315P2.DAT", "SUB"}));
    }
}

// The agent password file under any of its names is never saved over.
TEST(ImageFiles, SaveOntoTheAgentPasswordFileFails) {
    // HARD is a second directory entry for the same file and SOFT a link to it, so comparing the
    // typed name with the agent file's name would not be enough to refuse them.
    for (const char* name : {"QT315P2.DAT", "HARD", "SOFT"}) {
        SCOPED_TRACE(name);
        Scenario s;
        const auto agent = default_agent_file();
        write_bytes(agent_file_name, agent);
        fs::create_hard_link(agent_file_name, "HARD");
        fs::create_symlink(agent_file_name, "SOFT");
        s.login().keys.add(key::f4).type(std::string(name) + "\r");
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(help_row(s, 18, 58),
                  std::string(19, ' ') + "Write file failure  !" + std::string(18, ' '));
        EXPECT_EQ(s.speaker.error_tones(), 1u);
        EXPECT_EQ(read_bytes(agent_file_name), agent);
        // Replacing the link itself by a new file would leave the agent file's bytes intact and
        // pass the check above; this catches it.
        EXPECT_TRUE(fs::is_symlink("SOFT"));
    }
}

// Nor are the records and the run's own files, under any name: the transfer log (also before
// it is made), every file of the backup folder and any new one there, the simulated pager's
// file and the port log.
TEST(ImageFiles, SaveOntoTheRecordsOrTheRunsFilesFails) {
    const std::vector<std::uint8_t> log = {'h', '\r', '\n'};
    const std::vector<std::uint8_t> backup(128, 0x42);
    const std::vector<std::uint8_t> pager(64, 0x24);
    const std::vector<std::uint8_t> port_log = {'1', ' ', 'w', '\n'};
    // Reads the four protected files in the order of the expected list below, so one comparison
    // shows that none of them changed, whichever name was tried.
    const auto files = [&] {
        return std::vector{read_bytes("qtprog-log.csv"), read_bytes("backups/1"),
                           read_bytes("pager.bin"), read_bytes("port.log")};
    };
    // No name may exceed the prompt's 16 characters, or it would be refused for its length and
    // prove nothing about protection. The longest, such as sub/../backups/1, have exactly 16.
    for (const char* name :
         {"qtprog-log.csv", "./qtprog-log.csv", "LOG-HARD", "LOG-SOFT", "backups/1",
          "sub/../backups/1", "backups/2", "BACKUP-HARD", "BACKUP-SOFT", "NEW-BACKUP", "pager.bin",
          "sub/../pager.bin", "PAGER-HARD", "port.log", "PORT-LOG-SOFT"}) {
        SCOPED_TRACE(name);
        Scenario s;
        // The pager file and the port log are made known to the program through this list; the log
        // and the backup folder are not in it and are still expected to be protected.
        s.sys.run_files = {"pager.bin", "port.log"};
        write_bytes("qtprog-log.csv", log);
        fs::create_directories("backups");
        // A path through sub/.. resolves only if sub exists; without it the save would fail for
        // the wrong reason.
        fs::create_directories("sub");
        write_bytes("backups/1", backup);
        write_bytes("pager.bin", pager);
        write_bytes("port.log", port_log);
        fs::create_hard_link("qtprog-log.csv", "LOG-HARD");
        fs::create_symlink("qtprog-log.csv", "LOG-SOFT");
        fs::create_hard_link("backups/1", "BACKUP-HARD");
        fs::create_symlink("backups/1", "BACKUP-SOFT");
        // The target does not exist, so this link dangles. Saving through it would create a new
        // file in the backup folder, which the check for backups/3 would find.
        fs::create_symlink("backups/3", "NEW-BACKUP");
        fs::create_hard_link("pager.bin", "PAGER-HARD");
        fs::create_symlink("port.log", "PORT-LOG-SOFT");
        s.login().keys.add(key::f4).type(std::string(name) + "\r");
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(help_row(s, 18, 58),
                  std::string(19, ' ') + "Write file failure  !" + std::string(18, ' '));
        EXPECT_EQ(s.speaker.error_tones(), 1u);
        EXPECT_EQ(files(), (std::vector{log, backup, pager, port_log}));
        EXPECT_FALSE(fs::exists("backups/2"));
        EXPECT_FALSE(fs::exists("backups/3"));
    }
    Scenario s;  // a log not made yet, by its name
    // With no log on disk there is no file to compare the target with, so the refusal has to come
    // from the path, here spelled with a leading ./ to differ from the plain name.
    s.login().keys.add(key::f4).type("./qtprog-log.csv\r");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.speaker.error_tones(), 1u);
    EXPECT_FALSE(fs::exists("qtprog-log.csv"));
}

// The first word is the name and the rest of the line goes: the next prompt waits for its
// own name, its line empty, and no file is written that was not named at it.
TEST(ImageFiles, OnlyTheFirstWordIsTheName) {
    // Both prompts are tried as the next one, since leftover input could be taken as a name by
    // either.
    for (const std::uint16_t next : {key::f4, key::f5}) {
        SCOPED_TRACE(next);
        Scenario s;
        s.login().keys.add(key::f4).type("ONE TWO\r").add(key::enter).add(next);
        EXPECT_EQ(s.run(), -1);  // at the next prompt
        EXPECT_EQ(read_bytes("ONE").size(), 128u);
        EXPECT_FALSE(fs::exists("TWO"));
        EXPECT_EQ(s.st.fname, "ONE");
        // Both prompts take 33 columns with their indent, so the remaining 29 of the 62 must be
        // blank. A leftover TWO would appear here and move the cursor from column 42, which is 9 +
        // 33.
        EXPECT_EQ(help_row(s, 18).substr(33), std::string(29, ' '));
        EXPECT_EQ(s.console.col(), 42);
        EXPECT_EQ(s.console.row(), 18);
    }
}

// A name is at most 16 characters; a longer first word is refused whole, never cut into a
// name of another file, and leaves nothing for the next prompt. Sixteen still do.
TEST(ImageFiles, NameLongerThanSixteenIsRefused) {
    const std::string sixteen = "ABCDEFGHIJKLMNOP";
    // Its first 16 characters are the other name, so a name cut to the limit would hit exactly
    // that file.
    const std::string twenty = sixteen + "QRST";
    {
        Scenario s;
        // NEXT follows the overlong word to show that the rest of the line is dropped too and does
        // not become the name at the second prompt.
        s.login().keys.add(key::f4).type(twenty + " NEXT\r").add(key::enter).add(key::f4);
        EXPECT_EQ(s.run(), -1);  // at the next prompt
        EXPECT_EQ(s.speaker.error_tones(), 1u);
        EXPECT_EQ(folder_files(s), std::vector<std::string>{"QT315P2.DAT"});
        EXPECT_EQ(help_row(s, 18).substr(33), std::string(29, ' '));
    }
    {
        Scenario s;
        s.login().keys.add(key::f4).type(twenty + "\r");
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(help_row(s, 18, 58),
                  std::string(19, ' ') + "Write file failure  !" + std::string(18, ' '));
        EXPECT_EQ(s.attr(9, 18), 0x04);
    }
    // With the 16-character file present, a cut name would load it; with the 20-character file
    // present, the full name would. Both must be reported as not found.
    for (const std::string& file : {sixteen, twenty}) {
        Scenario s;
        write_bytes(file, pattern(128));
        // The pattern starts with 3, so a first byte still 0x5A shows that the file never reached
        // the read buffer.
        s.st.old_16.fill(0x5A);
        s.login().keys.add(key::f5).type(twenty + "\r");
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.text(24, 19, 27), "File name cannot be found !") << file;
        EXPECT_EQ(s.st.old_16[0], 0x5A) << file;
        // A refused load sounds no error tone, unlike a refused save.
        EXPECT_EQ(s.speaker.error_tones(), 0u);
    }
    Scenario s;
    s.login().keys.add(key::f4).type(sixteen + "\r");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(read_bytes(sixteen).size(), 128u);
    EXPECT_EQ(s.st.fname, sixteen);
}

TEST(ImageFiles, EmptyLinesDoNotEndTheName) {
    Scenario s;
    // An empty line and a line of blanks come first; both are passed over and the prompt goes on
    // reading until a word arrives.
    s.login().keys.add(key::f4).type("\r  \rNAME\r");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(read_bytes("NAME").size(), 128u);
    EXPECT_EQ(s.speaker.error_tones(), 0u);
}

TEST(ImageFiles, BackspaceEditsTheName) {
    Scenario s;
    // The backspace takes back the X, leaving AB, and the C then makes ABC.
    s.login().keys.add(key::f4).type("ABX\bC\r");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.fname, "ABC");
    EXPECT_EQ(read_bytes("ABC").size(), 128u);
}

TEST(ImageFiles, LoadPrompt) {
    Scenario s;
    s.login().keys.add(key::f5);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(help_row(s, 18), "   Please enter read  file name :" + std::string(29, ' '));
    EXPECT_EQ(help_row(s, 21),
              "   You can use alphanumberic [A..Z] and numeric [0..9]  ." + std::string(5, ' '));
    EXPECT_EQ(s.text(9, 22, 23), "   File will be saved .");
    EXPECT_EQ(s.attr(9, 22), 0x0E);
    EXPECT_EQ(s.console.col(), 42);
    EXPECT_EQ(s.console.row(), 18);
}

struct LoadCase {
    const char* what;
    int size;  // -1: no file, -2: a folder, -3: a FIFO, -4: a link to a device of that name
    // At most 54 characters: the expected row pads it with 54 minus its length, an unsigned
    // subtraction that would wrap for a longer text.
    const char* message;
};

// A scenario that loads the file F of the case; the read buffer holds a mark.
void load_case(Scenario& s, const LoadCase& c) {
    // The scenario must exist before this runs, as the relative name F has to land in its folder.
    // Size -1 matches none of the branches, so no file is made.
    if (c.size == -2) fs::create_directory("F");
    if (c.size == -3) {
        // A failed ASSERT leaves only this helper, not the calling test. Opening a FIFO for
        // reading normally blocks until a writer comes, so a load that did not check the file type
        // could hang here.
        ASSERT_EQ(::mkfifo("F", 0644), 0);
    }
    // /dev/zero supplies zero bytes without end, so a check of the length read alone would accept
    // it as a full image.
    if (c.size == -4) fs::create_symlink("/dev/zero", "F");
    if (c.size >= 0) write_bytes("F", pattern(static_cast<std::size_t>(c.size)));
    s.st.old_16.fill(0x5A);
    s.login().keys.add(key::f5).type("F\r");
}

// Refused loads change nothing, the read buffer included.
TEST(ImageFiles, RefusedLoads) {
    // A target that is not a regular file gets the same message as a missing one. A regular file
    // below 128 bytes counts as damaged, tested at 0 and at 127, one byte short.
    for (const LoadCase& c : {LoadCase{"missing", -1, "File name cannot be found !"},
                              LoadCase{"folder", -2, "File name cannot be found !"},
                              LoadCase{"FIFO", -3, "File name cannot be found !"},
                              LoadCase{"device", -4, "File name cannot be found !"},
                              LoadCase{"empty", 0, "File is damaged  !"},
                              LoadCase{"short", 127, "File is damaged  !"}}) {
        SCOPED_TRACE(c.what);
        {
            // Each case runs twice: here up to the message, to check the screen, and below with
            // Enter added, to check the state after it is answered.
            Scenario s;
            load_case(s, c);
            EXPECT_EQ(s.run(), -1);  // waiting for the key
            EXPECT_EQ(help_row(s, 18), std::string(62, ' '));
            EXPECT_EQ(help_row(s, 19, 69),
                      std::string(15, ' ') + c.message +
                          std::string(54 - std::string(c.message).size(), ' '));
            EXPECT_EQ(help_row(s, 21), std::string(15, ' ') + "Press any  key  to continue ..." +
                                           std::string(16, ' '));
            EXPECT_EQ(s.attr(9, 19), 0x0E);
            EXPECT_EQ(s.console.col(), 57);
            EXPECT_EQ(s.console.row(), 21);
        }
        Scenario s;
        load_case(s, c);
        s.keys.add(key::enter);
        // Copied before the run, so it holds the initial image; the login itself changes byte 58,
        // and nothing else may differ afterwards.
        Image expected = s.st.old_12;
        expected[58] = 0x12;  // the agent code of the login
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(s.speaker.played().back(), (std::pair{350u, 250u}));
        EXPECT_EQ(s.st.old_12, expected);
        EXPECT_EQ(s.st.tail, initial_tail);
        EXPECT_TRUE(
            std::all_of(s.st.old_16.begin(), s.st.old_16.end(), [](auto b) { return b == 0x5A; }));
        EXPECT_EQ(s.st.flag1, 0);
        EXPECT_EQ(s.row_text(18).find("Read from file"), std::string::npos);
    }
}

// A first byte 0xFF is a byte like any other; a longer file gives its first 128 bytes.
TEST(ImageFiles, AcceptedLoads) {
    for (std::size_t size : {128u, 200u}) {
        SCOPED_TRACE(size);
        Scenario s;
        std::vector<std::uint8_t> file = pattern(size);
        // 0xFF held in a signed char equals -1, the usual value of EOF, so a reader that tests for
        // the end that way would stop at the first byte.
        file[0] = 0xFF;
        write_bytes("F", file);
        s.login().keys.add(key::f5).type("F\r");
        EXPECT_EQ(s.run(), -1);
        // Cuts the 200-byte case to what a load takes; both comparisons below then cover exactly
        // 128 bytes.
        file.resize(128);
        EXPECT_EQ(image_and_tail(s.st), file);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), s.st.old_16.begin()));
        EXPECT_EQ(s.speaker.error_tones(), 0u);
    }
}

TEST(ImageFiles, ImageWithFirstByteFFRoundTrips) {
    Scenario s;
    s.st.old_12[0] = 0xFF;
    s.login().keys.add(key::f4).type("FF\r").add(key::enter).add(key::f5).type("FF\r");
    // Keys are only queued so far, so this captures the state before the run, with the login's
    // agent code put in by hand.
    const std::vector<std::uint8_t> before = [&] {
        std::vector<std::uint8_t> b(s.st.old_12.begin(), s.st.old_12.end());
        b[58] = 0x12;
        b.insert(b.end(), s.st.tail.begin(), s.st.tail.end());
        return b;
    }();
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(read_bytes("FF"), before);
    EXPECT_EQ(image_and_tail(s.st), before);
    // The image would equal before even if the load had done nothing, since the save leaves it
    // unchanged. The 0xFF in the read buffer shows that the file was really read back.
    EXPECT_EQ(s.st.old_16[0], 0xFF);
}

}  // namespace
}  // namespace qt::test
