// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog read, verify and program on the simulated cradle, in-process: their statuses, their
// lines, and the records and backups they leave, which are the screen's for the same transfer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "files/records.h"
#include "platform/host_name.h"
#include "core/agent_file.h"
#include "editor/transfers.h"
#include "platform/stop_request.h"
#include "sim/pager.h"
#include "support/child.h"
#include "support/cradle_slot.h"
#include "support/record_log.h"
#include "support/scenario.h"
#include "support/shell_run.h"
#include "support/watchdog.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Runs the read, verify, program and release subcommands against simulated pagers held in files,
// then compares the exit status, both output streams, the log rows, the backups and the image file
// with what each case expects. Most tests build a Shop first, because the commands and the checks
// share one state: the files in the temporary folder, reached by relative names. A command changes
// that state for the next one, so the order of runs within a test matters. The watch tests add a
// second thread that swaps the pager file while the command runs in the test's own thread. Tests
// that need a signal or a file size limit run the command in a child process.
constexpr std::uint8_t agent = 0x12;

// Standard output read by one that takes some lines and goes, as head does: every write after
// them fails.
class GoneReader final : public std::streambuf {
public:
    // The count is of newlines accepted, so 0 refuses the very first character and 1 lets exactly
    // one whole line through.
    explicit GoneReader(int lines) : lines_(lines) {}
    // Keeps the accepted characters so that a test can compare what the reader got before it went.
    std::string taken;

private:
    // No buffer is ever set, so the stream hands over its characters through here one at a time.
    // Returning eof makes the ostream writing here go bad, which is how the command learns that
    // its line did not go out. The sync function is not overridden, so a flush alone reports no
    // trouble; only a character does.
    int_type overflow(int_type c) override {
        if (lines_ == 0 || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::eof();
        taken += traits_type::to_char_type(c);
        // The newline itself is still kept before the count drops. With a count of 1, "1000
        // complete backups/1\n" arrives whole and the first character of the next line is refused.
        if (c == '\n') --lines_;
        return c;
    }
    int lines_;
};

// The file is the simulated memory byte for byte, the form that a "sim:" cradle reads and writes
// back. Tests can therefore compare a pager before and after by its file alone.
void write_pager(const fs::path& file, const sim::Memory& m) {
    write_bytes(file, std::vector<std::uint8_t>(m.begin(), m.end()));
}

// A folder with the agent password file, a blank pager in the cradle and an image file.
struct Shop {
    // As a member it is built before the constructor body runs, so the relative names written
    // there land in the new folder.
    TempFolder folder;
    Shop() {
        write_bytes(agent_file_name, default_agent_file());
        write_pager("pager.bin", pager_with_code(0));
        // Capcode 1 of this image is 1000, which is why the first line of so many runs begins with
        // 1000 and a stepped image file then holds 1001.
        write_bytes("image.bin", logged_in_image_file(1000));
    }
};

// Decodes the capcode from the file's leading bytes. The file must hold at least a whole Image,
// since copy_n takes that many bytes without looking at the length.
std::uint32_t capcode1_of_file(const fs::path& file) {
    const auto bytes = read_bytes(file);
    Image image{};
    std::copy_n(bytes.begin(), image.size(), image.begin());
    return capcode_get(image, 1);
}

TEST(ShellRead, WritesWhatF4SavesAfterF3OrPrintsTheSettings) {
    Shop shop;
    const Ran read = run(read_command, {"--cradle", "sim:pager.bin", "-o", "read.bin"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "");
    EXPECT_EQ(read.err, "qtprog read: the pager is read; its image file is written to read.bin\n");
    // F3 then F4 on the screen, on the same pager.
    const auto saved = read_bytes("read.bin");
    // Builds by hand the state the screen would hold after its read, so the saved file is checked
    // against the State layout and not against a second run of the shell's own code.
    State st(0x7095);
    st.old_12[field::agent_code.byte] = agent;
    const sim::Memory m = pager_with_code(0);
    // Of each group of eight bytes only the first six are taken from the pager: 0 to 5, then 8 to
    // 13, and so on, 48 of the 64. The remaining two of a group are not compared below either.
    for (std::size_t n = 0; n < 64; ++n)
        if (n % 8 < 6) st.old_12[n] = m[n];
    for (std::size_t n = 0; n < 64; ++n) {
        if (n % 8 < 6) {
            EXPECT_EQ(saved[n], st.old_12[n]) << n;
        }
    }
    // Past the first 64 bytes nothing comes from the pager: bytes 64 to 95 must be what a fresh
    // State holds in old_12, and the rest must be its tail.
    EXPECT_TRUE(std::equal(saved.begin() + 64, saved.begin() + 96, st.old_12.begin() + 64));
    EXPECT_TRUE(std::equal(saved.begin() + 96, saved.end(), st.tail.begin()));

    const Ran shown = run(read_command, {"--cradle", "sim:pager.bin"});
    EXPECT_EQ(shown.status, 0);
    // A read without -o must print exactly what show prints for the file saved from the same
    // pager, so show serves as the expected text.
    std::ostringstream show_out, show_err;
    TestClock clock;
    Shell shell{show_out, show_err, clock};
    ASSERT_EQ(show_command({"read.bin"}, shell), 0);
    EXPECT_EQ(shown.out, show_out.str());
    // One row for each of the two pager reads; show, which works on a file, adds none.
    EXPECT_EQ(log_rows().size(), 2u);
}

TEST(ShellTransfers, TroubleBeforeAnyPagerIsStatus2WithALineOnStderr) {
    Shop shop;
    write_pager("other.bin", pager_with_code(0x77));
    struct Case {
        const char* name;
        Subcommand command;
        Args args;
        std::string_view password;
        std::string err;
    };
    // The case with two unreadable names expects the image file's error, which fixes the order:
    // the image is opened before the capcode list. The escape bytes in both names must come out as
    // visible text such as \x1B, so that a file name cannot drive the terminal.
    const Case cases[] = {
        {"bad password",
         program_command,
         {"--cradle", "sim:pager.bin", "image.bin"},
         "123457",
         "qtprog program: wrong agent password\n"},
        {"no password",
         read_command,
         {"--cradle", "sim:pager.bin"},
         "",
         "qtprog read: wrong agent password\n"},
        {"empty cradle",
         read_command,
         {"--cradle", "empty"},
         agent_password,
         "qtprog read: no pager answered (not in proper position); put a pager in the cradle, pressed well home, and try again\n"},
        {"other agent",
         read_command,
         {"--cradle", "sim:other.bin"},
         agent_password,
         "qtprog read: this pager belongs to another agent (agent's password error); this agent can neither read nor program it: take it out\n"},
        {"empty pager file",
         read_command,
         {"--cradle", "sim:empty.bin"},
         agent_password,
         "qtprog read: no pager answered (not in proper position); put a pager in the cradle, pressed well home, and try again\n"},
        {"verify on no pager",
         verify_command,
         {"--cradle", "empty", "image.bin"},
         agent_password,
         "qtprog verify: no pager answered (not in proper position); put a pager in the cradle, pressed well home, and try again\n"},
        {"no image file",
         program_command,
         {"--cradle", "sim:pager.bin", "none.bin"},
         agent_password,
         "qtprog program: none.bin: cannot open: No such file or directory\n"},
        {"file names holding escapes",
         program_command,
         {"--cradle", "sim:pager.bin", "--capcodes", "\x1b[2J.csv", "\x1b]0;x\x07.bin"},
         agent_password,
         "qtprog program: \\x1B]0;x\\x07.bin: cannot open: No such file or directory\n"},
        {"list named with escapes",
         program_command,
         {"--cradle", "sim:pager.bin", "--capcodes", "\x1b[2J.csv", "image.bin"},
         agent_password,
         "qtprog program: \\x1B[2J.csv: No such file or directory\n"},
        {"bad list",
         program_command,
         {"--cradle", "sim:pager.bin", "--capcodes", "list.csv", "image.bin"},
         agent_password,
         "qtprog program: list.csv:2: capcode 1 7 is outside 8..2097151\n"},
    };
    // The bytes spell "1000\n7\n". The first row is good and the second is below 8, so the message
    // must point at list.csv:2, and the good row must not be programmed first.
    write_bytes("list.csv", {'1', '0', '0', '0', '\n', '7', '\n'});
    // A pager file of no bytes has to look the same as an empty cradle, hence the same message in
    // both cases.
    write_bytes("empty.bin", {});
    // Compared once after the whole table, so a write by any one of the cases would show.
    const auto pager_before = read_bytes("pager.bin");
    for (const auto& c : cases) {
        const Ran ran = run(c.command, c.args, c.password);
        EXPECT_EQ(ran.status, 2) << c.name;
        EXPECT_EQ(ran.err, c.err) << c.name;
        EXPECT_EQ(ran.out, "") << c.name;
    }
    EXPECT_EQ(read_bytes("pager.bin"), pager_before);
}

// Each kind of line the transfers say on stderr once a cradle is open: the subcommand, what was
// seen and what to do next; a success says so in one line.
TEST(ShellMessages, EachKindNamesTheSubcommandWhatWasSeenAndWhatToDo) {
    Shop shop;
    write_pager("other.bin", pager_with_code(0x77));
    write_bytes("image2.bin", logged_in_image_file(2000));
    write_bytes("done.csv", {'3', '0', '0', '0', '\n'});
    struct Case {
        const char* name;
        Subcommand command;
        Args args;
        int status;
        std::string out;  // "*": anything
        std::string err;
    };
    // The cases run in this order on one folder and lean on each other. The program case writes
    // the pager that "verify right" matches, and creates the backups folder that "read -o a
    // folder" then fails to write as a file. "list done" takes backup number 2 and uses up the
    // single row, which "list done again" needs.
    const Case cases[] = {
        {"program on no pager", program_command, {"--cradle", "empty", "image.bin"}, 1,
         "1000 not in proper position\n", "qtprog program: no pager answered (not in proper position); put a pager in the cradle, pressed well home, and try again\n"},
        {"program another agent's", program_command, {"--cradle", "sim:other.bin", "image.bin"}, 1,
         "1000 agent's password error\n", "qtprog program: this pager belongs to another agent (agent's password error); this agent can neither read nor program it: take it out\n"},
        {"program", program_command, {"--cradle", "sim:pager.bin", "image.bin"}, 0,
         "1000 complete backups/1\n", ""},
        {"verify right", verify_command, {"--cradle", "sim:pager.bin", "image.bin"}, 0, "",
         "qtprog verify: the pager matches image.bin\n"},
        {"verify differs", verify_command, {"--cradle", "sim:pager.bin", "image2.bin"}, 1, "*",
         "qtprog verify: the pager differs from image2.bin in the settings on stdout (file -> "
         "pager)\n"},
        {"read to stdout", read_command, {"--cradle", "sim:pager.bin"}, 0, "*",
         "qtprog read: the pager is read; its settings are on stdout\n"},
        {"read -o a folder", read_command, {"--cradle", "sim:pager.bin", "-o", "backups"}, 2, "",
         "qtprog read: backups: the image file could not be written; the pager is unchanged, "
         "name a writable file with -o and try again\n"},
        {"list done", program_command,
         {"--cradle", "sim:pager.bin", "--capcodes", "done.csv", "image.bin"}, 0,
         "3000 complete backups/2\n", ""},
        {"list done again", program_command,
         {"--cradle", "sim:pager.bin", "--capcodes", "done.csv", "image.bin"}, 1,
         "- capcode list done\n",
         "qtprog program: the capcode list done.csv is done: its 1 row is programmed; this pager "
         "was not programmed: take it out\n"},
    };
    for (const auto& c : cases) {
        const Ran ran = run(c.command, c.args);
        EXPECT_EQ(ran.status, c.status) << c.name;
        // An asterisk stands for settings text whose wording is checked in other tests; stderr is
        // still compared in full.
        if (c.out != "*") {
            EXPECT_EQ(ran.out, c.out) << c.name;
        }
        EXPECT_EQ(ran.err, c.err) << c.name;
    }
}

TEST(ShellVerify, RightDiffersAndNamesTheSettings) {
    Shop shop;
    // The blank pager would not match the image, so it is programmed first and the verify that
    // follows has something to agree with.
    ASSERT_EQ(run(program_command, {"--cradle", "sim:pager.bin", "image.bin"}).status, 0);
    const Ran right = run(verify_command, {"--cradle", "sim:pager.bin", "image.bin"});
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(right.out, "");
    EXPECT_EQ(right.err, "qtprog verify: the pager matches image.bin\n");
    write_bytes("other.bin", logged_in_image_file(2000));
    const Ran differs = run(verify_command, {"--cradle", "sim:pager.bin", "other.bin"});
    EXPECT_EQ(differs.status, 1);
    // Capcode 1 is the first setting listed, and the file's value stands before the pager's: the
    // file says 2000, the pager holds 1000, so the line ends in "2000 -> 1000".
    EXPECT_TRUE(differs.out.starts_with("Capcode #1 ")) << differs.out;
    EXPECT_NE(differs.out.find(" - 2000 -> 1000\n"), std::string::npos) << differs.out;
}

// Another agent's pager shows nothing of itself, its agent code and pager password least.
TEST(ShellVerify, RefusesAnotherAgentsPagerAsReadDoes) {
    Shop shop;
    write_pager("other.bin", pager_with_code(0x77));
    const Ran ran = run(verify_command, {"--cradle", "sim:other.bin", "image.bin"});
    // Verify ends with 2 here, as read does, while program ends with 1 for the same kind of pager.
    // Status 1 from verify is kept for a pager that was compared and differs.
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err,
              "qtprog verify: this pager belongs to another agent (agent's password error); this "
              "agent can neither read nor program it: take it out\n");
    const auto rows = log_rows();
    // The refusal is logged too, as one row. The assertion stops the test before rows[0] is read
    // from an empty log.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][col::operation], "verify");
    EXPECT_EQ(rows[0][col::outcome], "agent's password error");
}

// An image no pager can hold goes nowhere near the port, with a line of its own.
TEST(ShellProgram, AnImageNoPagerCanHoldIsRefusedBeforeThePort) {
    Shop shop;
    struct Case {
        const char* file;
        std::string line;  // on stdout
        std::string outcome;
    };
    // The image of 0xFF bytes needs a check of its own: its capcode 1 decodes to 2097151, the top
    // of the range 8..2097151, so the range check alone would let it pass. The other two decode to
    // 0 and fail on range.
    const Case cases[] = {
        {"ff.bin", "2097151 image all 0xFF\n", "image all 0xFF"},
        {"zero.bin", "0 capcode 1 outside 8..2097151\n", "capcode 1 outside 8..2097151"},
        {"agent.dat", "0 capcode 1 outside 8..2097151\n", "capcode 1 outside 8..2097151"},
    };
    write_bytes("ff.bin", std::vector<std::uint8_t>(128, 0xFF));
    write_bytes("zero.bin", std::vector<std::uint8_t>(128, 0x00));
    write_bytes("agent.dat", agent_password_file());
    const auto pager_before = read_bytes("pager.bin");
    // Stepping such an image on is no way round it, nor a reason to speak of running out.
    const std::vector<Args> steps = {
        {}, {"--step", "1"}, {"--step", "2"}, {"--step", "1", "--step", "2"}};
    // Four ways of stepping times three files gives twelve runs on one folder. The pager and the
    // image files must come through every run unchanged, so each run starts from the same state
    // except for a longer log.
    for (const auto& step : steps)
        for (const auto& [file, line, outcome] : cases) {
            Args argv = {"--cradle", "sim:pager.bin"};
            argv.insert(argv.end(), step.begin(), step.end());
            argv.emplace_back(file);
            std::string said;
            for (const auto& arg : argv) said += arg + " ";
            SCOPED_TRACE(said);
            // The log grows from run to run, so each run is held to exactly one new row instead of
            // a fixed total.
            const auto rows_before = log_rows().size();
            const auto file_before = read_bytes(file);
            const Ran ran = run(program_command, argv);
            EXPECT_EQ(ran.status, 1);
            EXPECT_EQ(ran.out, line);
            // The word belongs to the message for stepping beyond the last capcode. The 0xFF
            // image, already at 2097151, is the one where a step taken too early would bring it
            // out.
            EXPECT_EQ(ran.err.find("past"), std::string::npos) << ran.err;
            EXPECT_EQ(read_bytes("pager.bin"), pager_before);
            EXPECT_EQ(read_bytes(file), file_before);
            const auto rows = log_rows();
            ASSERT_EQ(rows.size(), rows_before + 1);
            EXPECT_EQ(rows.back()[col::outcome], outcome);
        }
    EXPECT_FALSE(fs::exists("backups"));
}

TEST(ShellProgram, LeavesTheScreensRecordsAndStepsTheImageFile) {
    Shop shop;
    const Ran ran = run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "1000 complete backups/1\n");
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(capcode1_of_file("image.bin"), 1001u);
    // The shell's results are read into memory now, because the second TempFolder below changes
    // what the same relative names refer to.
    const auto shell_rows = log_rows();
    const auto shell_backup = read_bytes("backups/1");
    const auto shell_pager = read_bytes("pager.bin");

    // SPACE on the screen, after F5 of the same file, on the same pager.
    TempFolder screen_folder;
    Slot slot;
    Scenario s{&slot};
    slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, pager_with_code(0));
    s.st.old_13[pw::password2] = agent;
    s.cradle.Lpt_addr = {sim::Pager::base, 0};
    const auto bytes = logged_in_image_file(1000);
    // Only the first 96 bytes of the image go into old_12; the 32 after them have their place in
    // the State's tail, which keeps its starting value here.
    std::copy_n(bytes.begin(), 96, s.st.old_12.begin());
    // Queued before outepr starts, as the screen takes its answer from this list of keys and
    // nobody is there to press one later.
    s.keys.add(key::enter);
    outepr(s.sys);
    const auto screen_rows = log_rows();
    ASSERT_EQ(screen_rows.size(), shell_rows.size());
    // Column 0 is left out of the comparison along with the cradle and claim columns. Each
    // remaining column must agree, so a field filled differently by shell and screen shows up with
    // its row and column number.
    for (std::size_t i = 0; i < screen_rows.size(); ++i)
        for (std::size_t c = 1; c < screen_rows[i].size(); ++c)
            if (c != col::cradle && c != col::claim) {  // the shell names its cradle and claims
                EXPECT_EQ(shell_rows[i][c], screen_rows[i][c]) << i << " " << c;
            }
    EXPECT_EQ(read_bytes("backups/1"), shell_backup);
    // The screen's pager lives in the slot and not in a file, so its memory is turned into bytes
    // to match the pager file the shell left.
    const auto& memory = slot.pager->memory();
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin(), memory.end()), shell_pager);
}

TEST(ShellProgram, ADuplicateCapcodeIsRefusedUnlessAllowed) {
    Shop shop;
    ASSERT_EQ(
        run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"}).status, 0);
    // The first run stepped the file on to 1001. Putting 1000 back is what makes the next run a
    // duplicate.
    write_bytes("image.bin", logged_in_image_file(1000));  // yesterday's file again
    const auto pager_before = read_bytes("pager.bin");
    const Ran refused =
        run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "1000 duplicate cancelled\n");
    EXPECT_NE(refused.err.find("capcode 1 1000 was programmed 20"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("(backup backups/1)"), std::string::npos) << refused.err;
    // A refusal must leave both sides alone: the pager keeps its contents and the image file is
    // not stepped, so the operator can repeat the run with the same capcode.
    EXPECT_EQ(read_bytes("pager.bin"), pager_before);
    EXPECT_EQ(capcode1_of_file("image.bin"), 1000u);
    const Ran allowed = run(program_command, {"--cradle", "sim:pager.bin", "--step", "1",
                                              "--allow-duplicates", "image.bin"});
    EXPECT_EQ(allowed.status, 0) << allowed.err;
    // The number is 2, not 3: the refused run in between kept no backup and used up no number.
    EXPECT_EQ(allowed.out, "1000 complete backups/2\n");
}

std::uint32_t capcode2_of_file(const fs::path& file) {
    const auto bytes = read_bytes(file);
    Image image{};
    std::copy_n(bytes.begin(), image.size(), image.begin());
    return capcode_get(image, 2);
}

// One run per pager, as a shop without a watch programs: the ninth pager's capcode 2 is the
// group's first again, though no run knows the count of the one before.
TEST(ShellProgram, StepTwoRunOncePerPagerKeepsItsGroupOfEight) {
    Shop shop;
    const std::uint32_t first = capcode2_of_file("image.bin");
    std::vector<std::uint32_t> got;
    // Seventeen pagers cover two full groups and the start of a third, so the return to the first
    // capcode is seen twice, at the ninth and at the seventeenth.
    for (int pager = 0; pager < 17; ++pager) {
        // Read before the run, since the run rewrites the file with the capcodes for the next
        // pager.
        got.push_back(capcode2_of_file("image.bin"));
        const Ran ran =
            run(program_command, {"--cradle", "sim:pager.bin", "--step", "2", "image.bin"});
        ASSERT_EQ(ran.status, 0) << ran.err;
    }
    // Pager 7 gets first + 7, pager 8 gets first again, and pager 16 gets first once more.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], first + i % 8) << "pager " << i;
}

// A subcommand that takes no password nor link options.
Ran run_plain(Subcommand command, const Args& args) {
    std::ostringstream out, err;
    TestClock clock;
    Shell shell{out, err, clock};
    const int status = command(args, shell);
    return {status, out.str(), err.str()};
}

// A claim left unfinished by a killed run: the shell neither writes it into another pager nor
// lets another run take it, until release frees it.
TEST(ShellProgram, AnUnfinishedClaimIsRefusedUntilReleased) {
    Shop shop;
    write_bytes("list.csv", std::vector<std::uint8_t>{'5', '0', '0', '0', '\n', '5', '0', '0',
                                                       '1', '\n'});
    {
        // The started line of 5000, as a run killed after it leaves it.
        FileRecords records;
        // The claim is made directly through the records and never finished. The enclosing block
        // destroys this FileRecords before the commands open the log for themselves.
        State st(0x7095);
        capcode_set(st.old_12, 1, 5000);
        ClaimRequest request;
        // The station and cradle are the ones the next run will have. That is what makes the run
        // stop at the claim as its own unfinished business, where a run on another cradle passes
        // over it.
        request.by = {host_name(), "sim:pager.bin"};
        request.st = &st;
        // List rows count from 1, so this ties the claim to the row of 5000.
        request.row = 1;
        ASSERT_TRUE(std::holds_alternative<Claim>(records.claim(request)));
    }
    const auto pager_before = read_bytes("pager.bin");
    const Ran refused =
        run(program_command, {"--cradle", "sim:pager.bin", "--capcodes", "list.csv", "image.bin"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "5000 held by an unfinished claim\n");
    EXPECT_NE(refused.err.find("capcode 1 5000 is held by an unfinished claim of"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("'qtprog release 5000' frees it"), std::string::npos)
        << refused.err;
    EXPECT_EQ(read_bytes("pager.bin"), pager_before);
    // Another cradle skips the row the claim holds.
    write_pager("other.bin", pager_with_code(0));
    // With 5000 held, this run takes the next row and still ends with 0: a row held by another
    // cradle is no error.
    const Ran other =
        run(program_command, {"--cradle", "sim:other.bin", "--capcodes", "list.csv", "image.bin"});
    EXPECT_EQ(other.status, 0) << other.err;
    // Fourteen characters are just "5001 complete "; the backup name after them is not this test's
    // concern.
    EXPECT_EQ(other.out.substr(0, 14), "5001 complete ");

    const Ran released = run_plain(release_command, {"5000"});
    EXPECT_EQ(released.status, 0) << released.err;
    EXPECT_EQ(released.out.substr(0, 14), "5000 released ");
    // The claim is already free, so a second release finds nothing and ends with 1. The malformed
    // number after it is a usage error and ends with 2.
    EXPECT_EQ(run_plain(release_command, {"5000"}).status, 1);
    EXPECT_EQ(run_plain(release_command, {"50x"}).status, 2);
    const Ran again =
        run(program_command, {"--cradle", "sim:pager.bin", "--capcodes", "list.csv", "image.bin"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.substr(0, 14), "5000 complete ");
    const auto rows = log_rows();
    // Through the refusal, the release and the second try, 5000 may have gone out complete only
    // once.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const LogRow& r) {
                                return r[col::outcome] == "complete" &&
                                       r[col::capcode(1)] == "5000";
                            }),
              1);
}

// The log's fields are outside text: a station or cradle name with control bytes, in another
// station's claim read at start and freed by release, reaches the terminal as escapes.
TEST(ShellProgram, AClaimsFieldsReachTheTerminalAsEscapes) {
    Shop shop;
    {
        FileRecords records;
        State st(0x7095);
        capcode_set(st.old_12, 1, 5000);
        // The names below break their literals after \x9b because a hex escape swallows every hex
        // digit that follows; written in one piece, the 2 of "2J" would become part of the escape.
        ClaimRequest request;
        // C1 controls, and a byte no UTF-8 holds: the log keeps them as they came.
        request.by = {
            "far\xc2\x9b"
            "2J",
            "sim:\x9b"
            "2J.bin"};
        request.st = &st;
        ASSERT_TRUE(std::holds_alternative<Claim>(records.claim(request)));
    }
    // Looks for single bytes, so it catches 0x9B both alone and as the second byte of the UTF-8
    // pair C2 9B.
    const auto raw = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return c == '\x1b' || c == '\x9b'; });
    };
    // The image's capcode is 1000, not the claimed 5000. The other station's claim is still
    // reported on stderr, which is one of the two ways its name reaches the terminal.
    const Ran ran = run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"});
    EXPECT_NE(ran.err.find("is held by an unfinished claim of far"), std::string::npos) << ran.err;
    EXPECT_FALSE(raw(ran.err)) << ran.err;
    const Ran released = run_plain(release_command, {"5000"});
    EXPECT_EQ(released.status, 0) << released.err;
    EXPECT_NE(released.out.find(" by far"), std::string::npos) << released.out;
    EXPECT_FALSE(raw(released.out)) << released.out;
}

// Killed after its pager was written, before its outcome line: the next start finds the pager
// in the cradle holding the claim and ends the claim complete, with no write.
TEST(ShellProgram, AClaimWhosePagerHoldsItEndsCompleteWithoutAWrite) {
    Shop shop;
    ASSERT_EQ(run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"})
                  .status,
              0);
    // The log as the kill would have left it: the complete line gone.
    auto bytes = read_bytes("qtprog-log.csv");
    std::string text(bytes.begin(), bytes.end());
    // Cuts off the last line. The search starts at size - 3, just before the final line end, and
    // so finds the end of the line before; the + 2 keeps that one. For "a\r\nb\r\n", of size 6, it
    // finds 1 and erases from 3, leaving "a\r\n".
    text.erase(text.rfind("\r\n", text.size() - 3) + 2);
    write_bytes("qtprog-log.csv", std::vector<std::uint8_t>(text.begin(), text.end()));
    // The first run had already stepped the file to 1001. It goes back to 1000 so that image,
    // pager and unfinished claim all speak of the same capcode.
    write_bytes("image.bin", logged_in_image_file(1000));
    const auto pager_before = read_bytes("pager.bin");
    const Ran ran =
        run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    // No backup is named: nothing was written this time, and the name of the earlier backup stood
    // in the line that was cut off.
    EXPECT_EQ(ran.out, "1000 complete\n");
    EXPECT_EQ(read_bytes("pager.bin"), pager_before);
    // The image file is stepped all the same, or the next pager would be offered 1000 again as a
    // duplicate.
    EXPECT_EQ(capcode1_of_file("image.bin"), 1001u);
    const auto rows = finished(log_rows());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][col::outcome], "complete");
}

// Stepping that would pass the last capcode ends the batch instead of wrapping to 0.
TEST(ShellProgram, SteppingPastTheLastCapcodeEndsTheBatch) {
    Shop shop;
    write_bytes("image.bin", logged_in_image_file(2097151));
    const Ran ran =
        run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"});
    // The pager at 2097151 itself is programmed and reported complete; it is the step after it
    // that fails. The image file therefore keeps its capcode, and the status is 1 in spite of the
    // good pager.
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out.substr(0, 17), "2097151 complete ");
    EXPECT_NE(ran.err.find("capcode past 2097151"), std::string::npos) << ran.err;
    EXPECT_EQ(capcode1_of_file("image.bin"), 2097151u);
}

// The log's lines of one programming, by length: its started line and its outcome line.
std::pair<std::size_t, std::size_t> line_lengths() {
    const auto bytes = read_bytes("qtprog-log.csv");
    const std::string text(bytes.begin(), bytes.end());
    // Finds where the last line starts, then in the same way where the one before it starts. The
    // log must end with a started line and its outcome line, each closed by "\r\n", and both
    // lengths include that ending. For "h\r\nab\r\ncde\r\n" the starts are 7 and 3 and the result
    // is {4, 5}.
    const std::size_t outcome = text.rfind("\r\n", text.size() - 3) + 2;
    const std::size_t started = text.rfind("\r\n", outcome - 3) + 2;
    return {outcome - started, text.size() - outcome};
}

// A full disk after the started line: the pager is written but its outcome line is lost. The
// run ends failed and the watch with it; the claim stays unfinished, so the next run writes
// that capcode into no other pager.
TEST(ShellProgramDeathTest, AnOutcomeLineLostEndsTheWatchAndLeavesTheClaimHeld) {
    Shop shop;
    ASSERT_EQ(run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"})
                  .status,
              0);
    const auto [started, outcome] = line_lengths();
    const std::uint64_t room = fs::file_size("qtprog-log.csv") + started + outcome / 2;
    // The statement runs in a child process, so the size limit does not reach the checks below.
    // The exit codes tell the endings apart: 0 as expected, 4 when the watchdog had to stop the
    // watch, 3 for a wrong status or wrong text.
    EXPECT_EXIT(
        {
            limit_file_size(room);
            Watchdog watchdog(seconds(60));
            const Ran ran = run(program_command, {"--cradle", "sim:pager.bin", "--watch",
                                                  "--step", "1", "image.bin"});
            const bool said = ran.out == "1001 complete backups/2\n" &&
                              ran.err.find("cannot take this transfer's line") != std::string::npos;
            std::_Exit(watchdog.fired() ? 4 : ran.status == 1 && said ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    const auto rows = log_rows();
    // Two rows from the first programming and the started row of the second. The broken-off
    // outcome line must not count as a row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][col::outcome], "started");
    EXPECT_EQ(rows[2][col::capcode(1)], "1001");

    // The swap is needed: with the written pager still in the cradle, the next run would find it
    // holding the claim and end the claim complete.
    write_pager("pager.bin", pager_with_code(0));  // another pager in the cradle
    const auto pager_before = read_bytes("pager.bin");
    const Ran next = run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"});
    EXPECT_EQ(next.status, 1);
    EXPECT_NE(next.out.find("1001 held by an unfinished claim"), std::string::npos) << next.out;
    EXPECT_EQ(read_bytes("pager.bin"), pager_before);
}

TEST(ShellProgram, ALogThatTakesNoLineRefusesThePagerAndEndsTheWatch) {
    Shop shop;
    fs::create_directory("qtprog-log.csv");  // no file can be the log
    const auto pager_before = read_bytes("pager.bin");
    const Ran ran =
        run(program_command, {"--cradle", "sim:pager.bin", "--watch", "--step", "1", "image.bin"});
    // Nobody takes the pager out in this test, so it only gets here because the watch gives up at
    // once when the log fails.
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "1000 log failure\n");
    EXPECT_EQ(ran.err,
              "qtprog program: the transfer log cannot take a line; make qtprog-log.csv a "
              "writable file, then try again\n");
    EXPECT_EQ(read_bytes("pager.bin"), pager_before);
    EXPECT_EQ(capcode1_of_file("image.bin"), 1000u);
}

TEST(ShellProgram, UsageErrors) {
    Shop shop;
    const std::pair<Args, std::string> cases[] = {
        {{"image.bin", "--step", "3"}, "--step takes 1 or 2 (the capcode to step), not '3'"},
        {{"image.bin", "--count", "2"}, "--count counts the pagers of --watch"},
        {{"image.bin", "--cradle", "a", "--cradle", "b"},
         "several cradles program with --watch only"},
        {{"image.bin", "--capcodes", "l", "--step", "1"},
         "--step and --capcodes: the list sets the capcodes"},
        {{}, "no image file named"},
        {{"a", "b"}, "one image file, not 2"},
        {{"image.bin", "-o", "x"}, "unknown option '-o'"},
    };
    // Only the first line of stderr is compared, so further lines, if there are any, are left
    // open.
    for (const auto& [args, line] : cases) {
        const Ran ran = run(program_command, args);
        EXPECT_EQ(ran.status, 2) << line;
        EXPECT_EQ(ran.err.substr(0, ran.err.find('\n')), "qtprog program: " + line);
    }
}

TEST(ShellProgram, SigintInTheMiddleOfAPagerFinishesItsLineHonestly) {
    Shop shop;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    Child child([&out] {
        ::close(out[0]);
        int fds[2];
        if (::pipe(fds) != 0 || ::write(fds[1], "123456\n", 7) != 7) std::_Exit(99);
        // The child collects both streams and sends them through the pipe in one piece with "--"
        // between them. The parent can then see that nothing came on stderr: the text ends right
        // after the separator.
        std::ostringstream o, e;
        TestClock clock;
        Shell shell{o, e, clock};
        // The link delay slows the transfer down, so that the signal sent after the backup appears
        // still meets a pager in progress.
        const int status = program_command({"--cradle", "sim:pager.bin", "--link-delay-us", "200",
                                            "--password-fd", std::to_string(fds[0]), "image.bin"},
                                           shell);
        const std::string text = o.str() + "--\n" + e.str();
        if (::write(out[1], text.data(), text.size()) < 0) std::_Exit(98);
        return status;
    });
    ASSERT_TRUE(child.started());
    ::close(out[1]);
    // Signalled once its backup is kept: the write pass is under way or about to be.
    const auto deadline = std::chrono::steady_clock::now() + seconds(30);
    // The backup is kept before the pager is written, so its file is the sign that the transfer
    // has got that far. The deadline turns a child that never gets there into a failed assertion
    // instead of a hang.
    while (!fs::exists("backups/1") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
    ASSERT_TRUE(fs::exists("backups/1"));
    child.kill(SIGINT);
    std::string text;
    char buffer[256];
    // Reads until every write end is closed, which is why the parent closed its own copy first.
    // Draining comes before the wait, so the child cannot be stuck on a full pipe.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    const int status = child.wait();
    // The process must have ended by itself with a status. Death by SIGINT would fail here, and
    // the line and the log row would be missing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(text, "1000 stopped by a signal backups/1\n--\n");
    const auto rows = finished(log_rows());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][col::outcome], "stopped by a signal");
    EXPECT_EQ(rows[0][col::backup], "backups/1");
}

// The cradle's file put in and taken out by a hand that waits for each pager's line.
void feed_pagers(int count, std::atomic<bool>& done) {
    for (int i = 0; i < count && !done; ++i) {
        // Written under another name and then renamed into place, so the watch cannot meet a pager
        // file that is only half written.
        write_pager("next.bin", pager_with_code(0));
        fs::rename("next.bin", "pager.bin");
        // Gives up on a pager after 30 seconds, and at once when the test sets done, so that the
        // join after the command does not wait for pagers nobody will program.
        const auto deadline = std::chrono::steady_clock::now() + seconds(30);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            const auto rows = log_rows();
            const auto programmed = std::count_if(rows.begin(), rows.end(), [](const LogRow& r) {
                return r[col::operation] == "program" && r[col::outcome] == "complete";
            });
            // For pager 0 one complete row is needed, for pager 1 two. This counts the whole log,
            // so the folder must start without any complete programming.
            if (programmed > i) break;
            std::this_thread::sleep_for(milliseconds(5));
        }
        fs::remove("pager.bin");
        // Long enough for the watch to see the cradle empty, however slow the machine.
        std::this_thread::sleep_for(milliseconds(400));
    }
}

// A pager's line that cannot go out ends the batch once the image file went on from it: the
// next run starts from the next capcodes, not from a duplicate.
TEST(ShellProgram, ALineThatCannotGoOutEndsTheBatchAfterTheImageFileIsRewritten) {
    {
        Shop shop;
        GoneReader reader(0);
        const Ran once =
            run(program_command, {"--cradle", "sim:pager.bin", "--step", "1", "image.bin"},
                agent_password, cradle_backends(), &reader);
        EXPECT_EQ(once.status, 1);
        EXPECT_EQ(once.err, "qtprog program: standard output takes no more lines: the batch ends\n");
        // The image file has moved on although the line was refused, which shows the order: the
        // file is rewritten before the pager's line goes out.
        EXPECT_EQ(capcode1_of_file("image.bin"), 1001u);
    }
    // A watch whose reader took the first pager's line ends after the second pager.
    Shop shop;
    // The Shop puts a pager in at once; here the hand must be the one to do it, or its count of
    // pagers would not match the log.
    fs::remove("pager.bin");
    GoneReader head(1);
    std::atomic<bool> done = false;
    std::thread hand(feed_pagers, 3, std::ref(done));
    const Ran watch =
        run(program_command,
            {"--cradle", "sim:pager.bin", "--watch", "--count", "3", "--step", "1", "image.bin"},
            agent_password, cradle_backends(), &head);
    // The watch ends after two pagers although three were asked for. Without this the hand would
    // go on waiting for a third programming until its deadline.
    done = true;
    hand.join();
    EXPECT_EQ(watch.status, 1);
    EXPECT_EQ(head.taken, "1000 complete backups/1\n");
    EXPECT_EQ(watch.err, "qtprog program: standard output takes no more lines: the batch ends\n");
    // 1000 was reported and 1001 was not, but both were programmed, so the next run has to begin
    // at 1002. The two complete rows below confirm it.
    EXPECT_EQ(capcode1_of_file("image.bin"), 1002u);
    const auto rows = finished(log_rows());
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const LogRow& r) { return r[col::outcome] == "complete"; }),
              2);
}

// What keeps a watch test from hanging: past its limit the watchdog stops the watch as SIGINT
// does, and says so.
TEST(ShellWatch, AWatchdogStopsAWatchThatWouldNeverEnd) {
    Shop shop;  // no hand takes its pager out
    Watchdog quick(seconds(1));
    const Ran ran = run(program_command, {"--cradle", "sim:pager.bin", "--watch", "image.bin"});
    EXPECT_TRUE(quick.fired());
    // A stop between two pagers is an orderly end with status 0; a stop in the middle of a pager
    // ends with 1.
    EXPECT_EQ(ran.status, 0) << ran.err;  // stopped while it waited
    EXPECT_EQ(ran.out, "1000 complete backups/1\n");
}

TEST(ShellWatch, TenPagersPutInAndTakenOutGetTenCapcodes) {
    Shop shop;
    fs::remove("pager.bin");
    std::atomic<bool> done = false;
    std::thread hand(feed_pagers, 10, std::ref(done));
    const Ran ran = run(program_command, {"--cradle", "sim:pager.bin", "--watch", "--count", "10",
                                          "--step", "1", "image.bin"});
    done = true;
    hand.join();
    EXPECT_EQ(ran.status, 0) << ran.err;
    std::string expected;
    // The capcodes run from 1000 to 1009 and the backups from 1 to 10, in step with each other.
    // The image file ends at 1010, the capcode for the next pager.
    for (int i = 0; i < 10; ++i)
        expected += std::to_string(1000 + i) + " complete backups/" + std::to_string(i + 1) + "\n";
    EXPECT_EQ(ran.out, expected);
    EXPECT_EQ(capcode1_of_file("image.bin"), 1010u);
}

TEST(ShellWatch, AListEndsTheWatchWhenEveryRowIsOut) {
    Shop shop;
    fs::remove("pager.bin");
    // The three rows cover the three shapes: both capcodes and a label, an empty capcode 2 before
    // a label, and capcode 1 alone. No --count is given, so the list itself has to end the watch.
    const std::string list = "2000,3000,first\n2001,,second\n2002\n";
    write_bytes("list.csv", std::vector<std::uint8_t>(list.begin(), list.end()));
    std::atomic<bool> done = false;
    std::thread hand(feed_pagers, 3, std::ref(done));
    const Ran ran = run(program_command, {"--cradle", "sim:pager.bin", "--watch", "--capcodes",
                                          "list.csv", "--csv", "image.bin"});
    done = true;
    hand.join();
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out,
              "capcode 1,outcome,backup\n2000,complete,backups/1\n2001,complete,backups/2\n"
              "2002,complete,backups/3\n");
    EXPECT_EQ(capcode1_of_file("image.bin"), 1000u) << "a list leaves the image file alone";
    const auto rows = finished(log_rows());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][col::label], "first");
    EXPECT_EQ(rows[0][col::capcode(2)], "3000");
    // A row without a capcode 2 gets the image's, not the row's before it.
    EXPECT_NE(rows[1][col::capcode(2)], "3000");
    EXPECT_EQ(rows[1][col::capcode(2)], rows[2][col::capcode(2)]);
    EXPECT_EQ(rows[2][col::list_row], "3");
}

// A list edited while the watch runs is not half taken: the next pager put in finds the batch
// over, and the operator is told to run it again.
TEST(ShellWatch, AListEditedDuringTheRunEndsTheBatch) {
    Shop shop;
    fs::remove("pager.bin");
    const std::string list = "2000\n2001\n";
    write_bytes("list.csv", std::vector<std::uint8_t>(list.begin(), list.end()));
    std::thread hand([] {
        write_pager("next.bin", pager_with_code(0));
        fs::rename("next.bin", "pager.bin");
        const auto deadline = std::chrono::steady_clock::now() + seconds(30);
        // The edit must wait until the first pager has its outcome in the log; an earlier one
        // could end the batch before anything was programmed.
        while (finished(log_rows()).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(5));
        fs::remove("pager.bin");
        // The first two rows stay as they were and one is added, so even an addition behind the
        // row in use counts as a change.
        const std::string edited = "2000\n2001\n2002\n";
        write_bytes("list.csv", std::vector<std::uint8_t>(edited.begin(), edited.end()));
        std::this_thread::sleep_for(milliseconds(400));
        write_pager("next.bin", pager_with_code(0));
        fs::rename("next.bin", "pager.bin");
    });
    // Worked out afresh instead of read before the run, because the second pager is put in by the
    // hand while the command is running.
    const auto blank = [] {
        const sim::Memory m = pager_with_code(0);
        return std::vector<std::uint8_t>(m.begin(), m.end());
    };
    const Ran ran = run(program_command, {"--cradle", "sim:pager.bin", "--watch", "--capcodes",
                                          "list.csv", "image.bin"});
    hand.join();
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "2000 complete backups/1\n");
    EXPECT_NE(ran.err.find("list.csv changed during the run: the batch ends"), std::string::npos)
        << ran.err;
    EXPECT_EQ(read_bytes("pager.bin"), blank()) << "the next pager stays as it was";
    // The second pager leaves no finished row, just as it leaves no line on stdout: the change is
    // noticed before its capcode goes anywhere.
    EXPECT_EQ(finished(log_rows()).size(), 1u);
}

}  // namespace
}  // namespace qt::test
