#include "app/cradle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/options.h"
#include "link/passes.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

Options cradle(const std::string& name, bool named = true) {
    Options o;
    o.cradle = name;
    o.cradle_named = named;
    return o;
}

std::variant<std::unique_ptr<Port>, std::string> open(const Options& o, Clock& clock) {
    return open_cradle(o.cradle, o.cradle_named, o.link_delay_us, o.port_log, clock);
}

std::string error_of(std::variant<std::unique_ptr<Port>, std::string>& opened) {
    auto* e = std::get_if<std::string>(&opened);
    return e == nullptr ? "" : *e;
}

TEST(Cradle, SimFileMissingIsABlankPagerAndWritesLandInIt) {
    TempFolder folder;
    TestClock clock;
    auto opened = open(cradle("sim:pager.bin"), clock);
    ASSERT_EQ(error_of(opened), "");
    Scenario s(std::get<std::unique_ptr<Port>>(opened).get());
    s.st.Lpt_addr = s.pf.port.bios_bases();
    EXPECT_EQ(s.st.Lpt_addr[0], 0x378);
    s.st.old_16.fill(0x55);
    Lines lines = cradle_lines(s.sys);
    read_pass(lines, PagerBytes(s.st.old_16.data(), pager_bytes));
    EXPECT_EQ(s.st.old_16[0], 0);
    EXPECT_EQ(s.st.old_16[6], 0x55);                     // gap bytes are never read
    EXPECT_FALSE(std::filesystem::exists("pager.bin"));  // nothing written yet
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
    EXPECT_EQ(std::get<std::unique_ptr<Port>>(by_default)->bios_bases()[0], 0);
}

TEST(Cradle, PortWithoutPermissionSaysHowToGetAccess) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens every node";
    TempFolder folder;
    write_bytes("parport9", {});
    std::filesystem::permissions("parport9", std::filesystem::perms::none);
    TestClock clock;
    auto opened = open(cradle((folder.path() / "parport9").string()), clock);
    EXPECT_NE(error_of(opened).find("lp group"), std::string::npos) << error_of(opened);
}

TEST(Cradle, PortLogShowsEveryAccessOfAnEmptyCradle) {
    TempFolder folder;
    TestClock clock;
    Options o = cradle("empty");
    o.port_log = "port.log";
    {
        auto opened = open(o, clock);
        ASSERT_EQ(error_of(opened), "");
        Scenario s(std::get<std::unique_ptr<Port>>(opened).get());
        s.st.Lpt_addr = s.pf.port.bios_bases();
        Lines lines = cradle_lines(s.sys);
        Link link(lines);
        clock.now_us_ = 1234;
        link.startr();
        EXPECT_EQ(link.R_byte(), 0xFF);
    }
    std::ifstream in("port.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 30u + 1 + 8 * 3);
    EXPECT_EQ(lines[0], "1234 w 378 1c");
    EXPECT_EQ(lines[32], "1234 r 379 0");  // the log's clock stands still here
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
        Port& port = *std::get<std::unique_ptr<Port>>(opened);
        Lines lines(port, port.bios_bases()[0], cradle_wiring, clock, 1000);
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
    auto opened = open(o, clock);
    ASSERT_EQ(error_of(opened), "");
    Port& port = *std::get<std::unique_ptr<Port>>(opened);
    Lines lines(port, port.bios_bases()[0], cradle_wiring, clock, 0);
    std::array<std::uint8_t, pager_bytes> buffer{};
    read_pass(lines, buffer);
    std::ifstream in("port.log");
    std::string last;
    for (std::string line; std::getline(in, line);) last = line;
    EXPECT_EQ(last, "0 w 378 1c");  // the pass's closing stop
}

// The default port missing is no port: every pass finds nobody, and once one was tried, the
// program can say why after the screen is gone; also behind a port log.
TEST(Cradle, MissingDefaultPortSaysWhyOnceAPassTriedIt) {
    TempFolder folder;
    TestClock clock;
    for (const char* log : {"", "port.log"}) {
        Options o = cradle("/dev/parport97", false);
        o.port_log = log;
        auto opened = open(o, clock);
        ASSERT_EQ(error_of(opened), "");
        Port& port = *std::get<std::unique_ptr<Port>>(opened);
        EXPECT_EQ(unreached(port), std::nullopt) << log;
        Lines lines(port, port.bios_bases()[0], cradle_wiring, clock, 0);
        std::array<std::uint8_t, pager_bytes> buffer{};
        read_pass(lines, buffer);
        EXPECT_TRUE(nothing_answered(buffer));
        const std::string line = unreached(port).value_or("");
        EXPECT_EQ(line.rfind("no pager could be reached: cannot open /dev/parport97: ", 0), 0u)
            << line;
    }
    auto sim = open(cradle("empty"), clock);
    EXPECT_EQ(unreached(*std::get<std::unique_ptr<Port>>(sim)), std::nullopt);
}

}  // namespace
}  // namespace qt::test
