// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cradle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "core/agent_file.h"
#include "link/passes.h"
#include "platform/parallel_cradle.h"
#include "sim/cradle_file.h"
#include "support/scenario.h"
#include "support/stepping_link.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

Options cradle(const std::string& name, bool named = true) {
    Options o;
    o.cradle = name;
    o.cradle_named = named;
    return o;
}

OpenedCradle open_cradle(const std::string& device, bool named, unsigned unit_us,
                         const std::string& log_path, const std::string& log_heading,
                         Clock& clock) {
    return qt::open_cradle({.table = cradle_backends(),
                            .device = device,
                            .named = named,
                            .phases = {.unit_us = unit_us},
                            .log_path = log_path,
                            .log_heading = log_heading},
                           clock);
}

OpenedCradle open(const Options& o, Clock& clock) {
    return open_cradle(o.cradle, o.cradle_named, o.link_delay_us, o.port_log, "# a test run",
                       clock);
}

std::string error_of(OpenedCradle& opened) {
    auto* e = std::get_if<std::string>(&opened);
    return e == nullptr ? "" : *e;
}

// Every cradle of these names is on a parallel port, its bases taken as login takes them.
ParallelCradle& parallel(OpenedCradle& opened) {
    auto& cradle = dynamic_cast<ParallelCradle&>(*std::get<std::unique_ptr<Cradle>>(opened));
    cradle.take_bases();
    return cradle;
}

TEST(Cradle, SimFileMissingIsABlankPagerAndWritesLandInIt) {
    TempFolder folder;
    TestClock clock;
    auto opened = open(cradle("sim:pager.bin"), clock);
    ASSERT_EQ(error_of(opened), "");
    ParallelCradle& lines = parallel(opened);
    Scenario s(lines);
    EXPECT_EQ(lines.Lpt_addr[0], 0x378);
    s.st.old_16.fill(0x55);
    read_pass(lines, PagerBytes(s.st.old_16.data(), pager_bytes));
    EXPECT_EQ(s.st.old_16[0], 0);
    EXPECT_EQ(s.st.old_16[6], 0x55);        // gap bytes are never read
    EXPECT_FALSE(fs::exists("pager.bin"));  // nothing written yet
}

TEST(Cradle, SimFileOfTheWrongSizeIsAClearError) {
    TempFolder folder;
    write_bytes("short.bin", std::vector<std::uint8_t>(63));
    TestClock clock;
    auto opened = open(cradle("sim:short.bin"), clock);
    EXPECT_NE(error_of(opened).find("63 bytes, not 64"), std::string::npos) << error_of(opened);
}

TEST(Cradle, MissingPortNamedIsAnErrorButAbsentByDefaultIsNoPort) {
    TestClock clock;
    auto named = open(cradle("/dev/parport97"), clock);
    EXPECT_NE(error_of(named).find("/dev/parport97"), std::string::npos);
    EXPECT_NE(error_of(named).find("USB"), std::string::npos) << error_of(named);
    auto by_default = open(cradle("/dev/parport97", false), clock);
    ASSERT_EQ(error_of(by_default), "");
    EXPECT_EQ(parallel(by_default).Lpt_addr[0], 0);
}

// Root opens a node whatever its mode, so root opens it as nobody, in a child.
TEST(CradleDeathTest, PortWithoutPermissionSaysHowToGetAccess) {
    TempFolder folder;
    write_bytes("parport9", {});
    fs::permissions("parport9", fs::perms::none);
    const std::string port = (folder.path() / "parport9").string();
    const auto open_as_a_user = [&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        TestClock clock;
        auto opened = open(cradle(port), clock);
        const std::string error = error_of(opened);
        if (error.find("lp group") == std::string::npos) std::cerr << error;
        std::_Exit(error.find("lp group") != std::string::npos ? 0 : 1);
    };
    EXPECT_EXIT(open_as_a_user(), ::testing::ExitedWithCode(0), "");
}

TEST(Cradle, PortLogShowsEveryAccessOfAnEmptyCradle) {
    TempFolder folder;
    TestClock clock;
    Options o = cradle("empty");
    o.port_log = "port.log";
    {
        auto opened = open(o, clock);
        ASSERT_EQ(error_of(opened), "");
        ParallelCradle& lines = parallel(opened);
        TestClock link_clock;  // the link's waits; the log's clock stands still
        (void)lines.use_clock(link_clock);
        SteppingLink link(lines);
        clock.now_us_ = 1234;
        link.startr();
        EXPECT_EQ(link.R_byte(), 0xFF);
    }
    std::ifstream in("port.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1 + 30u + 1 + 8 * 3);
    EXPECT_EQ(lines[0], "# a test run");
    EXPECT_EQ(lines[1], "1234 w 378 1c");
    EXPECT_EQ(lines[33], "1234 r 379 0");  // the log's clock stands still here
}

// The simulated pager's file is saved as every file is: a planted link at its old temporary name
// leads nowhere, and a link to the file is followed.
TEST(SimPagerFile, SavesThroughTheSafeWrite) {
    TempFolder folder;
    write_bytes("VICTIM", std::vector<std::uint8_t>(10, 1));
    fs::create_symlink("VICTIM", "pager.bin.tmp");
    fs::create_directory("store");
    fs::create_symlink("store/real.bin", "linked.bin");
    sim::Memory memory{};
    memory[3] = 0x33;
    EXPECT_TRUE(sim::save_pager_file("pager.bin", memory));
    EXPECT_TRUE(sim::save_pager_file("linked.bin", memory));
    EXPECT_EQ(read_bytes("VICTIM"), std::vector<std::uint8_t>(10, 1));
    const std::vector<std::uint8_t> expected(memory.begin(), memory.end());
    EXPECT_EQ(read_bytes("pager.bin"), expected);
    EXPECT_EQ(read_bytes("store/real.bin"), expected);
    EXPECT_TRUE(fs::is_symlink("linked.bin"));
    // VICTIM, linked.bin, pager.bin, pager.bin.tmp, store: no temporary left behind
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 5);
}

// Only a regular file of exactly 64 bytes is a pager's memory; anything else is one plain line,
// at once.
TEST(Cradle, SimFileMustBeARegularFileOf64Bytes) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_symlink("/dev/zero", "zero");
    fs::create_directory("dir");
    write_bytes("long.bin", std::vector<std::uint8_t>(65));
    write_bytes("huge.bin", std::vector<std::uint8_t>(100000));
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "cannot read the pager file fifo: not a regular file"},
        {"zero", "cannot read the pager file zero: not a regular file"},
        {"dir", "cannot read the pager file dir: not a regular file"},
        {"long.bin", "long.bin is not a pager file: it holds more than 64 bytes, not 64"},
        {"huge.bin", "huge.bin is not a pager file: it holds more than 64 bytes, not 64"},
    };
    TestClock clock;
    for (const auto& [name, line] : cases) {
        auto opened = open(cradle(std::string("sim:") + name), clock);
        EXPECT_EQ(error_of(opened), line);
    }
}

// The agent password file under any name: an error before anything is written to it.
TEST(Cradle, PortLogOntoTheAgentPasswordFileIsAnError) {
    TempFolder folder;
    const auto agent = default_agent_file();
    write_bytes(agent_file_name, agent);
    fs::create_hard_link(agent_file_name, "HARD");
    fs::create_symlink(agent_file_name, "SOFT");
    TestClock clock;
    for (const char* name : {"QT315P2.DAT", "HARD", "SOFT"}) {
        Options o = cradle("empty");
        o.port_log = name;
        auto opened = open(o, clock);
        EXPECT_EQ(error_of(opened), std::string("--port-log ") + name +
                                        " is the agent password file, which is never written");
        EXPECT_EQ(read_bytes(agent_file_name), agent);
    }
}

std::vector<std::string> lines_of(const char* file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each run adds to the log after its own heading; what came before stays. A pass's end puts
// its lines out while the program still runs.
TEST(Cradle, PortLogAppendsEachRunAndFlushesAtTheEndOfAPass) {
    TempFolder folder;
    TestClock clock;
    for (const char* heading : {"# first run", "# second run"}) {
        auto opened = open_cradle("empty", true, 1000, "port.log", heading, clock);
        ASSERT_EQ(error_of(opened), "");
        ParallelCradle& cradle = parallel(opened);
        cradle.take(true, true);  // 0x1C
        (void)cradle.end_pass();
        EXPECT_EQ(lines_of("port.log").back(), "0 w 378 1c");
        (void)cradle.sample();
    }
    EXPECT_EQ(lines_of("port.log"),
              (std::vector<std::string>{"# first run", "0 w 378 1c", "0 r 379 0", "# second run",
                                        "0 w 378 1c", "0 r 379 0"}));
}

// A log that cannot be written (a full disk: here a file size limit, in a child) is said once,
// at the end, whatever the number of failed writes.
TEST(Cradle, PortLogThatCannotBeWrittenIsReportedOnceAtExit) {
    TempFolder folder;
    const auto run_on_a_full_disk = [] {
        (void)std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};  // room for the death test's own record of stderr
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        TestClock clock;
        {
            auto opened = open_cradle("empty", true, 1000, "port.log", "# run", clock);
            if (!error_of(opened).empty()) std::_Exit(3);
            ParallelCradle& cradle = parallel(opened);
            for (int pass = 0; pass < 3; ++pass) {
                for (int n = 0; n < 1000; ++n) cradle.take(true, true);  // 0x1C
                (void)cradle.end_pass();
            }
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(run_on_a_full_disk(), ::testing::ExitedWithCode(0),
                "^qtprog: the port log port.log could not be written: File too large\n$");
}

// Only a regular file is a port log: a FIFO, a terminal or a device of that name is a clear
// error at once, neither waited on nor written.
TEST(Cradle, PortLogMustBeARegularFile) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    const int fifo = ::open("fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // so no open waits
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    fs::create_symlink(::ttyname(slave), "tty");
    fs::create_symlink("/dev/null", "null");
    fs::create_directory("dir");
    TestClock clock;
    for (const char* name : {"fifo", "tty", "null", "dir"}) {
        Options o = cradle("empty");
        o.port_log = name;
        auto opened = open(o, clock);
        EXPECT_EQ(error_of(opened),
                  std::string("cannot write the port log ") + name + ": not a regular file");
    }
    char byte = 0;
    EXPECT_LT(::read(fifo, &byte, 1), 1);
    EXPECT_LT(::read(master, &byte, 1), 1);
    for (const int fd : {fifo, master, slave}) ::close(fd);
}

// The heading says when and how the program started, on one line whatever the words hold.
TEST(Cradle, PortLogHeadingQuotesTheCommandLine) {
    const std::string heading =
        port_log_heading({"qtprog", "--cradle", "sim:my pager", "--port-log", "it's\nlog"}, 0);
    EXPECT_TRUE(heading.starts_with("# started 19")) << heading;  // 1970, or 1969 west of UTC
    EXPECT_TRUE(heading.ends_with(": qtprog --cradle 'sim:my pager' --port-log 'it'\\''s?log'"))
        << heading;
}

// The file holds the pager as the last pass left it: written once when the pass ends, and
// when the pager goes in the middle of one.
TEST(Cradle, SimFileIsSavedAtTheEndOfAPassAndWhenThePagerGoes) {
    TempFolder folder;
    TestClock clock;
    std::array<std::uint8_t, pager_bytes> image{};
    image.fill(0x42);
    {
        auto opened = open(cradle("sim:pager.bin"), clock);
        ASSERT_EQ(error_of(opened), "");
        ParallelCradle& lines = parallel(opened);
        int blocks = 0;
        write_pass(lines, image, [&](int) {
            ++blocks;
            EXPECT_FALSE(std::filesystem::exists("pager.bin")) << "saved before block " << blocks;
        });
        EXPECT_EQ(read_bytes("pager.bin")[0], 0x42);
        Link link(lines);
        link.startw();
        block_write(link, 0, {7, 7, 7, 7, 7, 7});  // a pass cut short
        EXPECT_EQ(read_bytes("pager.bin")[0], 0x42);
    }
    const auto bytes = read_bytes("pager.bin");
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[8], 0x42);
}

TEST(Cradle, PortLogHoldsEveryPassOnceItEnds) {
    TempFolder folder;
    TestClock clock;
    Options o = cradle("empty");
    o.port_log = "port.log";
    o.link_delay_us = 0;
    auto opened = open(o, clock);
    ASSERT_EQ(error_of(opened), "");
    ParallelCradle& lines = parallel(opened);
    std::array<std::uint8_t, pager_bytes> buffer{};
    read_pass(lines, buffer);
    std::ifstream in("port.log");
    std::string last;
    for (std::string line; std::getline(in, line);) last = line;
    EXPECT_EQ(last, "0 w 378 1c");  // the pass's closing stop
}

// The default port missing is no port: every pass finds nobody, and the port says why for the
// transfer screens, in a row's width; also behind a port log. Other cradles say nothing.
TEST(Cradle, MissingDefaultPortSaysWhyNoPagerCanBeReached) {
    TempFolder folder;
    TestClock clock;
    for (const char* log : {"", "port.log"}) {
        Options o = cradle("/dev/parport97", false);
        o.port_log = log;
        o.link_delay_us = 0;
        auto opened = open(o, clock);
        ASSERT_EQ(error_of(opened), "");
        ParallelCradle& lines = parallel(opened);
        std::array<std::uint8_t, pager_bytes> buffer{};
        const PassEnd end = read_pass(lines, buffer);
        EXPECT_TRUE(nothing_answered(buffer));
        EXPECT_EQ(end.port_fault, std::nullopt) << "no port is no fault of a port";
        EXPECT_EQ(lines.unreachable(), "cannot open /dev/parport97: No such file or directory")
            << log;
    }
    auto sim = open(cradle("empty"), clock);
    EXPECT_EQ(std::get<std::unique_ptr<Cradle>>(sim)->unreachable(), std::nullopt);
}

}  // namespace
}  // namespace qt::test
