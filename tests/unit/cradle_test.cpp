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
    if (::geteuid() == 0)
        GTEST_SKIP()
            << "running as root, which opens a node whatever its mode: no permission error to show";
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

}  // namespace
}  // namespace qt::test
