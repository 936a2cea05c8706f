#include <gtest/gtest.h>

#include "link/link.h"
#include "link/passes.h"
#include "sim/pager.h"
#include "support/doubles.h"

namespace qt::test {
namespace {

std::string faults_of(const sim::Pager& pager) {
    std::string out;
    for (const sim::Fault& f : pager.faults()) out += to_string(f) + "\n";
    return out;
}

std::string hex(int b) {
    char text[3];
    (void)std::snprintf(text, sizeof text, "%02x", b);
    return text;
}

sim::Memory counting_memory() {
    sim::Memory m{};
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(0x40 + i);
    return m;
}

// The link's byte sequences against the pager on a virtual clock: no screen, no run state.
struct SimFixture : ::testing::Test {
    TestClock clock;
    sim::Pager pager{clock, 1000, counting_memory()};
    Lines lines = lines_at(1000);
    std::array<std::uint8_t, 64> buffer{};

    Lines lines_at(unsigned unit_us) {
        return {pager, pager.bios_bases()[0], cradle_wiring, clock, unit_us};
    }
};

TEST_F(SimFixture, ReadPassShowsExactlyTheBlockReadSequences) {
    read_pass(lines, buffer);
    std::vector<std::string> expected = {"4e"};
    for (int k = 0; k < 8; ++k) {
        expected.insert(expected.end(), {"4e 00 00", "4e 07 " + hex(k * 8), "4e 0a"});
        for (int i = 0; i < 6; ++i) expected.push_back("4f [" + hex(0x40 + k * 8 + i) + "] P");
        expected.push_back("P");  // the block's closing stop, directly after the last read's
    }
    EXPECT_EQ(pager.trace(), expected);
    EXPECT_EQ(faults_of(pager), "");
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ(buffer[static_cast<std::size_t>(n)], n % 8 < 6 ? 0x40 + n : 0) << "address " << n;
}

TEST_F(SimFixture, WritePassShowsExactlyTheBlockWriteSequencesAndStoresThe48Bytes) {
    for (std::size_t n = 0; n < 64; ++n) buffer[n] = static_cast<std::uint8_t>(0xA0 + n);
    int saves = 0;
    pager.on_save = [&](const sim::Memory&) { ++saves; };
    write_pass(lines, buffer);
    std::vector<std::string> expected = {"4e"};
    for (int k = 0; k < 8; ++k) {
        std::string data = "4e 0a";
        for (int i = 0; i < 6; ++i) data.append(" ").append(hex(0xA0 + k * 8 + i));
        expected.insert(expected.end(), {"4e 00 02", "4e 07 " + hex(k * 8), data + " P"});
    }
    EXPECT_EQ(pager.trace(), expected);
    EXPECT_EQ(faults_of(pager), "");
    EXPECT_EQ(saves, 1);  // once, at the end of the pass
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ(pager.memory()[static_cast<std::size_t>(n)], n % 8 < 6 ? 0xA0 + n : 0x40 + n)
            << "address " << n;
}

TEST_F(SimFixture, InstantLinkIsNoFaultForAnInstantPager) {
    sim::Pager instant(clock, 0, counting_memory());
    Lines fast(instant, instant.bios_bases()[0], cradle_wiring, clock, 0);
    read_pass(fast, buffer);
    EXPECT_EQ(faults_of(instant), "");
    EXPECT_EQ(buffer[13], 0x40 + 13);
}

TEST_F(SimFixture, LinkFasterThanTheUnitIsAPhaseFault) {
    Lines hasty = lines_at(500);
    Link link(hasty);
    link.startw();
    ASSERT_FALSE(pager.faults().empty());
    EXPECT_EQ(pager.faults()[0].kind, sim::FaultKind::phase_too_short) << faults_of(pager);
}

// Line levels as the cradle sees them, written one unit apart.
struct RawLine : SimFixture {
    void put(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            pager.out(sim::Pager::base, b);
            clock.wait_us(1000);
        }
    }
    std::vector<sim::FaultKind> kinds() const {
        std::vector<sim::FaultKind> out;
        for (const sim::Fault& f : pager.faults()) out.push_back(f.kind);
        return out;
    }
};

TEST_F(RawLine, StopDirectlyAfterStopIsAnEmptyTransaction) {
    put({0x1C, 0x1E, 0x1C, 0x1E, 0x1C});
    EXPECT_EQ(pager.trace(), (std::vector<std::string>{"P", "P"}));
    EXPECT_TRUE(pager.faults().empty()) << faults_of(pager);
}

TEST_F(RawLine, StopInsideAByteIsAByteCutShort) {
    // Start, then three 1 bits, then the stop.
    put({0x1C, 0x1E, 0x1F, 0x1D, 0x1C, 0x1D, 0x1C, 0x1D, 0x1C, 0x1D, 0x1F, 0x1E, 0x1C});
    EXPECT_EQ(kinds(), std::vector<sim::FaultKind>{sim::FaultKind::byte_cut_short})
        << faults_of(pager);
}

TEST_F(RawLine, DataMovingDuringTheNinthClockIsAFault) {
    put({0x1C, 0x1E, 0x1F});
    for (int bit = 0; bit < 8; ++bit) put({0x1D, 0x1C, 0x1D});  // 0xFF
    put({0x1F, 0x1E, 0x1C});  // ninth clock high, then the data rises
    EXPECT_EQ(kinds(), std::vector<sim::FaultKind>{sim::FaultKind::data_while_clock_high})
        << faults_of(pager);
}

TEST_F(RawLine, ClockPulseShorterThanTheUnitIsAPhaseFault) {
    put({0x1C, 0x1E, 0x1F, 0x1D});
    pager.out(sim::Pager::base, 0x1C);  // clock high for no time at all
    put({0x1D});
    EXPECT_EQ(kinds(), std::vector<sim::FaultKind>{sim::FaultKind::phase_too_short})
        << faults_of(pager);
}

TEST_F(SimFixture, PagerAnswersReadsOnlyAfterTheReadDataCommand) {
    Link link(lines);
    link.startr();  // no data command yet: the pager stays silent
    EXPECT_EQ(link.R_byte(), 0xFF);
    link.stop();
    EXPECT_EQ(block_read(link, 0x20), (Block{0x60, 0x61, 0x62, 0x63, 0x64, 0x65}));
}

TEST_F(SimFixture, RemovedPagerNoLongerAnswersNorStores) {
    pager.remove_after_blocks(1);
    Link link(lines);
    link.startw();
    EXPECT_EQ(block_read(link, 0)[0], 0x40);
    block_write(link, 8, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(pager.memory()[8], 0x48);
    EXPECT_EQ(block_read(link, 0), (Block{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SimFixture, FlippedBitLandsInTheNamedDataByte) {
    pager.flip_bit(2, 4);
    Link link(lines);
    link.startw();
    block_write(link, 16, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(pager.memory()[18], 3 ^ 0x10);
    EXPECT_EQ(pager.memory()[19], 4);
}

}  // namespace
}  // namespace qt::test
