// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link.h"

#include <gtest/gtest.h>

#include <numeric>

#include "link/passes.h"
#include "platform/parallel_cradle.h"
#include "support/recording_port.h"
#include "support/stepping_link.h"

namespace qt::test {
namespace {

constexpr unsigned unit = 1000;

struct LinkFixture : ::testing::Test {
    TestClock clock;
    RecordingPort port{clock};
    ParallelCradle lines{port, clock, {.unit_us = unit}, {0x378, 0}};
    SteppingLink link{lines};

    // Units waited between consecutive data register writes, from the first write on.
    std::vector<std::uint64_t> gaps() const {
        std::vector<std::uint64_t> out;
        std::uint64_t last = 0;
        bool first = true;
        for (const Access& a : port.log) {
            if (a.kind != 'w') continue;
            if (!first) out.push_back((a.at_us - last) / unit);
            last = a.at_us;
            first = false;
        }
        return out;
    }
};

TEST_F(LinkFixture, StartwSendsStartThenAddressBitsWithTheirWaits) {
    link.startw();
    // 0x4E = 0100 1110: D1 is the inverse of each bit, then 1 for the ninth clock.
    const std::vector<std::uint8_t> expected = {
        0x1C, 0x1E, 0x1F,  // bus free, start, clock low
        0x1F, 0x1E, 0x1F, 0x1D, 0x1C, 0x1D, 0x1F, 0x1E, 0x1F, 0x1F, 0x1E, 0x1F,  // 0 1 0 0
        0x1D, 0x1C, 0x1D, 0x1D, 0x1C, 0x1D, 0x1D, 0x1C, 0x1D, 0x1F, 0x1E, 0x1F,  // 1 1 1 0
        0x1F, 0x1E, 0x1F,  // ninth clock, data held low
    };
    EXPECT_EQ(port.written(), expected);
    // 1 unit after each start write; each clock: set-up 1, high 1, low 1 (before the next set-up).
    std::vector<std::uint64_t> expected_gaps = {1, 1, 1};
    for (int pulse = 0; pulse < 9; ++pulse) expected_gaps.insert(expected_gaps.end(), {1, 1, 1});
    expected_gaps.pop_back();
    EXPECT_EQ(gaps(), expected_gaps);
    EXPECT_EQ(clock.now_us(), 31 * unit);  // 27 for the byte, 4 for the start
}

TEST_F(LinkFixture, WByteKeepsTheOtherBitsOfTheRegisterCopy) {
    link.R_byte();  // leaves 0xFD: D5..D7 set
    port.log.clear();
    link.W_byte(0x80);
    const auto w = port.written();
    ASSERT_EQ(w.size(), 27u);
    EXPECT_EQ(w[0], 0xFD);  // bit 1: data released, clock low, upper bits as they were
    EXPECT_EQ(w[1], 0xFC);
    EXPECT_EQ(w[3], 0xFF);      // bit 0: data low
    EXPECT_EQ(w.back(), 0xFF);  // ends clock low, data low
}

TEST_F(LinkFixture, RByteSamplesStatusBit3WithNoWaits) {
    // 0xA5 = 1010 0101; a 0 bit shows as status bit 3 set; the other status bits are noise.
    std::vector<Access> expected = {{0, 'w', 0x378, 0xFD}};
    for (int bit = 7; bit >= 0; --bit) {
        const std::uint8_t status = ((0xA5 >> bit) & 1) ? 0xF7 : 0x0F;
        port.status.push_back(status);
        expected.push_back({0, 'w', 0x378, 0xFC});
        expected.push_back({0, 'r', 0x379, status});
        expected.push_back({0, 'w', 0x378, 0xFD});
    }
    EXPECT_EQ(link.R_byte(), 0xA5);
    EXPECT_EQ(port.log, expected);
}

TEST_F(LinkFixture, RByteWithTheLineLeftHighIsFF) { EXPECT_EQ(link.R_byte(), 0xFF); }

TEST_F(LinkFixture, StopIsClockHighWithDataLowThenBusFree) {
    link.startr();
    link.R_byte();
    port.log.clear();
    link.stop();
    EXPECT_EQ(port.written(), (std::vector<std::uint8_t>{0x1E, 0x1C}));
    EXPECT_EQ(gaps(), std::vector<std::uint64_t>{1});
}

TEST_F(LinkFixture, NoListedPortDrivesNothingAndReadsFF) {
    ParallelCradle none(port, clock, {.unit_us = unit}, {0, 0});
    SteppingLink bare(none);
    bare.startw();
    EXPECT_EQ(bare.R_byte(), 0xFF);
    bare.stop();
    EXPECT_TRUE(port.log.empty());
}

// The waits of the block sequences add up as the link's timing says: 438 and 402 units.
TEST_F(LinkFixture, BlockSequencesTakeTheirWaits) {
    block_read(link.link, 0x08);
    EXPECT_EQ(clock.now_us(), 438 * unit);
    const std::uint64_t before = clock.now_us();
    block_write(link.link, 0x08, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(clock.now_us() - before, 402 * unit);
}

// Each pass reads the data line once with the bus free, one unit after its first write; that
// read is the only access the pass adds to its byte sequences.
TEST_F(LinkFixture, PassesReadTheDataLineOnceWithTheBusFree) {
    std::array<std::uint8_t, pager_bytes> buffer{};
    for (bool writing : {false, true}) {
        TestClock bare_clock;
        RecordingPort bare(bare_clock);
        ParallelCradle bare_lines(bare, bare_clock, {.unit_us = unit}, {0x378, 0});
        Link sequences(bare_lines);
        sequences.startw();
        for (int k = 0; k < pager_blocks; ++k) {
            const auto addr = static_cast<std::uint8_t>(k * block_stride);
            if (writing)
                block_write(sequences, addr, Block{});
            else
                block_read(sequences, addr);
        }
        port.log.clear();
        buffer.fill(0);  // what the bare write sends
        const PassEnd end = writing ? write_pass(lines, buffer) : read_pass(lines, buffer);
        EXPECT_TRUE(end.line_free);
        ASSERT_GT(port.log.size(), 2u);
        EXPECT_EQ(port.log[0], (Access{port.log[0].at_us, 'w', 0x378, 0x1C}));
        EXPECT_EQ(port.log[1], (Access{port.log[0].at_us + unit, 'r', 0x379, 0x00}));
        std::vector<Access> rest = port.log;
        rest.erase(rest.begin() + 1);
        const std::uint64_t t0 = rest[0].at_us;
        for (Access& a : rest) a.at_us -= t0;
        EXPECT_EQ(rest, bare.log) << (writing ? "write pass" : "read pass");
    }
}

TEST_F(LinkFixture, ADataLineLowWithTheBusFreeIsNoPager) {
    std::array<std::uint8_t, pager_bytes> buffer{};
    port.status = {0x08};  // the first read: line low
    EXPECT_FALSE(read_pass(lines, buffer).line_free);
    port.status = {0xF7};  // other status bits are noise
    EXPECT_TRUE(write_pass(lines, buffer).line_free);
    port.status = {0x08};
    EXPECT_FALSE(write_pass(lines, buffer).line_free);
}

TEST_F(LinkFixture, UnitWaitFollowsTheSetting) {
    ParallelCradle quarter(port, clock, {.unit_us = 250}, {0x378, 0});
    SteppingLink slow(quarter);
    slow.startw();
    EXPECT_EQ(clock.now_us(), 31 * 250u);
}

}  // namespace
}  // namespace qt::test
