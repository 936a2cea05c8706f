// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog probe on the simulated cradle and on ports that cannot be used: each finding is its
// own line, and the status tells a pager that answered from none and from a port in the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/shell.h"
#include "platform/gpio_chips.h"
#include "support/cradle_slot.h"
#include "support/line_faults.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// Runs the probe command with its output caught in strings and checks the status, the findings on
// stdout and the trouble on stderr. Status 0 means that a pager answered, 1 that none did or only
// in part, and 2 that the port or the arguments were at fault. Most tests go through probe() with
// command-line arguments, while the faulty line is handed straight to probe_cradle. Files are
// named relative to a TempFolder, so that object has to exist before any of them is written.
struct Probed {
    int status;
    std::string out;
    std::string err;
};

// The dev folder is where the command looks for ports to list. The default does not exist, so
// ports of the machine running the tests cannot get into the output.
Probed probe(const Args& args, const std::filesystem::path& dev = "/nonexistent") {
    std::ostringstream out, err;
    TestClock clock;
    Shell shell{out, err, clock, dev};
    const int status = probe_command(args, shell);
    return {status, out.str(), err.str()};
}

// Gives the last line without its newline. For "a\nb\n", end is 2 and the newline before it is at
// 1, so one character from index 2 is taken: "b". With no earlier newline rfind gives npos, and
// the unsigned wrap-around makes the text start at 0.
std::string last_line(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

// A simulated pager whose agent code bytes (58, 59) are given; the rest of it is set.
std::vector<std::uint8_t> pager_with_code(std::uint8_t code, std::uint8_t next) {
    // The fill is neither 0x00 nor 0xFF, so these bytes look neither like a blank pager nor like
    // an empty cradle.
    std::vector<std::uint8_t> memory(64, 0x5A);
    memory[58] = code;
    memory[59] = next;
    return memory;
}

TEST(Probe, WhatTheSimulatedCradleHolds) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> pager;  // none: no file
        bool agent_file;
        std::string cradle;
        int status;
        std::string verdict;
    };
    const std::vector<Case> cases = {
        {"empty cradle", std::nullopt, true, "empty", 1,
         "no answer: every byte read 0xFF (no pager in the cradle, or the cradle is not "
         "connected)"},
        {"blank pager", std::vector<std::uint8_t>(64, 0), true, "sim:pager.bin", 0,
         "a blank pager (agent code 00): any agent may program it"},
        {"no pager file", std::nullopt, true, "sim:pager.bin", 1,
         "no pager file pager.bin: the simulated cradle holds no pager yet; the first read, "
         "verify or program makes one, a blank pager (check the name if you meant a pager kept "
         "already)"},
        {"own agent", pager_with_code(0x12, 0x00), true, "sim:pager.bin", 0,
         "a pager locked to this folder's agent (agent code 12)"},
        {"other agent", pager_with_code(0x77, 0x00), true, "sim:pager.bin", 0,
         "a pager locked to another agent (agent code 77; this folder's agent is 12): this "
         "agent can neither read nor program it"},
        {"no agent file to compare", pager_with_code(0x12, 0x00), false, "sim:pager.bin", 0,
         "a pager locked to agent code 12 (no agent of this folder to compare with: "
         "QT315P2.DAT: cannot open the agent password file: No such file or directory)"},
        {"answer in part", pager_with_code(0xFF, 0xFF), true, "sim:pager.bin", 1,
         "the pager answered only in part: its agent code reads FF FF (it may lie askew in the "
         "cradle)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.agent_file) write_bytes("QT315P2.DAT", default_agent_file());
        if (c.pager) write_bytes("pager.bin", *c.pager);
        const auto before = c.pager ? *c.pager : std::vector<std::uint8_t>{};
        const Probed p = probe({"--cradle", c.cradle});
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.out, "cradle " + c.cradle + ": opened; one read pass\n" + c.verdict + "\n");
        EXPECT_EQ(p.err, "");
        // It writes nothing: the pager stays as it was, a blank one is not even made.
        if (c.pager) {
            EXPECT_EQ(read_bytes("pager.bin"), before);
        } else {
            EXPECT_FALSE(std::filesystem::exists("pager.bin"));
        }
    }
}

// A blank pager behind a line that lies or a port that fails: no "blank pager", whatever the
// bytes read; the status says none answered, or that the port is in the way.
TEST(Probe, ALineThatLiesOrAPortThatFailsIsNoAnswer) {
    struct Case {
        const char* what;
        LineFaults::Stuck stuck;
        long fail_after;
        int status;
        std::string verdict;
    };
    const Case cases[] = {
        {"data line stuck low", LineFaults::Stuck::low, -1, 1,
         "no answer: the data line reads low with the bus free (the cable may be unplugged, or "
         "the port's inputs do not follow the cradle)"},
        {"port fails", LineFaults::Stuck::no, 0, 2, std::string("port: ") + port_fault_line},
    };
    // A finding goes to stdout, trouble to stderr.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::ostringstream out, err;
        TestClock clock;
        Shell shell{out, err, clock};
        Slot slot;
        slot.pager = std::make_unique<sim::Pager>(clock, 1000);
        LineFaults line(slot);
        line.stuck = c.stuck;
        line.fail_after = c.fail_after;
        ParallelCradle cradle(line, clock, Phases{});
        EXPECT_EQ(probe_cradle(cradle, shell), c.status);
        EXPECT_EQ((c.status == 2 ? err : out).str(), c.verdict + "\n");
        EXPECT_EQ((c.status == 2 ? out : err).str(), "");
    }
}

TEST(Probe, PortsThatCannotDriveTheCradle) {
    TempFolder folder;
    std::filesystem::create_directory("usb");
    write_bytes("usb/lp0", {});
    const std::string dir = folder.path().string();
    struct Case {
        const char* what;
        std::string device;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"missing device", dir + "/parport7", "no such port: load parport_pc and ppdev"},
        {"USB printer", dir + "/usb/lp0",
         "/usb/lp0: a USB printer device; it cannot drive the cradle's lines"},
        {"USB printer that is not there", "/dev/usb/lp3",
         "/dev/usb/lp3: a USB printer device; it cannot drive the cradle's lines"},
        {"not a port", dir + "/usb", "cannot "},
        {"no such device", dir + "/foo",
         "/foo: no such device (a cradle is /dev/parportN, sim:FILE or empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Probed p = probe({"--cradle=" + c.device});
        EXPECT_EQ(p.status, 2);
        EXPECT_NE(last_line(p.err).find(c.says), std::string::npos) << p.err;
        EXPECT_NE(last_line(p.err).find(c.device), std::string::npos) << p.err;
        EXPECT_EQ(p.out.find("cannot"), std::string::npos) << p.out;
        // Only a parallel port's trouble is mended by its modules.
        const bool parport = c.device.find("parport") != std::string::npos;
        EXPECT_EQ(p.err.find("modprobe") != std::string::npos, parport) << p.err;
    }
}

// Root opens a node whatever its mode, so root runs the probe as nobody, in a child.
TEST(ProbeDeathTest, PortWithoutPermissionSaysHowToGetAccess) {
    TempFolder folder;
    write_bytes("parport1", {});
    // With no mode bits set, opening the file fails with "Permission denied" for any user but
    // root.
    std::filesystem::permissions("parport1", std::filesystem::perms::none);
    const std::string port = (folder.path() / "parport1").string();
    const auto probe_as_a_user = [&] {
        // The group has to go first: once the user ID is no longer root's, setgid would be
        // refused. Exit code 3 marks a failed switch and keeps it apart from a wrong probe result,
        // which gives 1.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        const Probed p = probe({"--cradle", port}, folder.path());
        // Once in the list of ports, once as the cradle.
        const std::string hint = "Permission denied (join the lp group";
        const auto first = p.err.find(hint);
        const bool twice =
            first != std::string::npos && p.err.find(hint, first + 1) != std::string::npos;
        // Shows what the probe really said when the hint is not there twice, since the exit code
        // alone would not tell.
        if (!twice) std::cerr << p.err;
        // _Exit ends the child at once, without exit handlers or static destructors inherited from
        // the test process.
        std::_Exit(p.status == 2 && twice ? 0 : 1);
    };
    // The lambda runs in a child process, so the test process itself keeps its user and group. The
    // empty pattern accepts any stderr output.
    EXPECT_EXIT(probe_as_a_user(), ::testing::ExitedWithCode(0), "");
}

TEST(Probe, ListsThePortsAndNamesUsbPrinters) {
    TempFolder folder;
    std::filesystem::create_directory("usb");
    write_bytes("usb/lp0", {});
    write_bytes("parport0", {});  // a node that is no port: the claim fails
    const std::string dir = folder.path().string();
    // The folder stands in for /dev. It does hold a parport0, so the check below shows that the
    // ports are not listed on stdout for a simulated cradle.
    const Probed p = probe({"--cradle", "empty"}, folder.path());
    EXPECT_EQ(p.out.find("parport"), std::string::npos) << "a simulated cradle needs no port";

    const Probed listed = probe({"--cradle", dir + "/parport0"}, folder.path());
    EXPECT_EQ(listed.status, 2);
    std::istringstream lines(listed.err);
    std::string line;
    // The lines are read in order: the parallel port comes first, then the USB printer.
    std::getline(lines, line);
    EXPECT_TRUE(line.starts_with("cannot get exclusive use of " + dir + "/parport0")) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, dir + "/usb/lp0: a USB printer device; it cannot drive the cradle's lines " +
                        "(the cradle needs a parallel port, /dev/parportN)");

    // The printer file stays, so this also shows that a USB printer does not count as a parallel
    // port. The message names /dev/parport* even though another folder was searched.
    std::filesystem::remove("parport0");
    const Probed none = probe({"--cradle", dir + "/parport0"}, folder.path());
    EXPECT_TRUE(none.err.starts_with("no parallel port: none of /dev/parport* is there"))
        << none.err;
}

TEST(Probe, BadArgumentsAreAUsageError) {
    // The four cases are an unknown option, a missing value, an empty value and a stray word. They
    // share status 2 with port trouble, so the prefix and the hint to try --help are what tell
    // them apart.
    for (const Args& args : {Args{"--bogus"}, Args{"--cradle"}, Args{"--cradle="}, Args{"x"}}) {
        const Probed p = probe(args);
        EXPECT_EQ(p.status, 2) << args.front();
        EXPECT_EQ(p.out, "");
        EXPECT_TRUE(p.err.starts_with("qtprog probe: ")) << p.err;
        EXPECT_NE(p.err.find("\nTry 'qtprog probe --help' for more information.\n"),
                  std::string::npos);
    }
    EXPECT_NE(probe({"--cradle"}).err.find("--cradle needs a device"), std::string::npos);
    // Help that was asked for is a result and not an error, so it goes to stdout with status 0.
    const Probed help = probe({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: qtprog probe")) << help.out;
}

// For a gpio: cradle the chips of the device folder are listed, each as the cradle would open
// it; then the cradle named is tried.
TEST(Probe, GpioChipsAreListedWithWhetherThisUserMayOpenThem) {
    if (!gpio_built()) GTEST_SKIP() << "a build without libgpiod";
    TempFolder dev;
    const Probed none = probe({"--cradle", "gpio:gpiochip9:1,2,3"}, dev.path());
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no GPIO chip: none of " + (dev.path() / "gpiochip*").string()),
              std::string::npos)
        << none.err;
    {
        std::ofstream file(dev.path() / "gpiochip0");  // no chip behind it
    }
    const Probed one = probe({"--cradle", "gpio:gpiochip9:1,2,3"}, dev.path());
    EXPECT_EQ(one.status, 2);
    EXPECT_TRUE(one.err.starts_with("gpio chip " + (dev.path() / "gpiochip0").string() + ": "))
        << one.err;
    EXPECT_EQ(last_line(one.err), "cradle: gpio chip gpiochip9: No such file or directory");
    EXPECT_EQ(one.out, "");
}

}  // namespace
}  // namespace qt::test
