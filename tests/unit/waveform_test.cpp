// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include "platform/bitbang_clock.h"
#include "platform/ftdi_usb.h"
#include "platform/gpio_cradle.h"
#include "platform/waveform.h"

namespace qt::test {
namespace {

const BitBangChip& chip_named(std::string_view name) {
    for (const BitBangChip& chip : bitbang_chips())
        if (chip.name == name) return chip;
    throw std::invalid_argument("no such chip");
}

TEST(BitBangClock, HoldsTheUnitInWholePeriodsOrSaysWhyNot) {
    struct Case {
        std::string_view chip;
        unsigned unit_us;
        std::uint32_t rate_hz;  // 0: refused
        std::uint64_t periods_per_unit;
    };
    const Case cases[] = {
        {"FT232H", 1000, 1'000'000, 1000},  // the fastest that streams
        {"FT2232H", 10, 1'000'000, 10},
        {"FT232H", 0, 1'000'000, 0},       // no waits: the fastest that streams
        {"FT232R", 1000, 75'000, 75},      // 750 kHz / 10
        {"FT232R", 4, 250'000, 1},         // none streams: the slowest that holds it
        {"FT232R", 7, 0, 0},               // 750 kHz / N never fits 7 us
        {"FT232H", 1'000'000, 1'000'000, 1'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " at " + std::to_string(c.unit_us) + " us");
        const auto fitted = fit_bitbang_clock(chip_named(c.chip), c.unit_us);
        if (c.rate_hz == 0) {
            ASSERT_TRUE(std::holds_alternative<std::string>(fitted));
            EXPECT_NE(std::get<std::string>(fitted).find("7 us is a whole number"),
                      std::string::npos);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<BitBangClock>(fitted)) << std::get<std::string>(fitted);
        const auto clock = std::get<BitBangClock>(fitted);
        EXPECT_EQ(clock.rate_hz, c.rate_hz);
        EXPECT_EQ(clock.periods_per_unit, c.periods_per_unit);
        EXPECT_EQ(chip_named(c.chip).base_hz / clock.divisor, clock.rate_hz);
    }
}

TEST(BitBangClock, AWaitIsNeverShorterThanAsked) {
    const BitBangClock clock{75'000, 10, 75};
    EXPECT_EQ(clock.periods(1000), 75u);
    EXPECT_EQ(clock.periods(1), 1u);      // 13.3 us
    EXPECT_EQ(clock.periods(14), 2u);     // 13.3 us is short of 14
    EXPECT_EQ(clock.periods(0), 0u);
}

constexpr BitBangClock two_per_unit{2'000, 1, 2};  // a unit of 1000 us is 2 periods
const PinWiring& cradle_cable() { return pin_wirings()[0]; }

// The runs of equal bytes, as (byte, periods).
std::vector<std::pair<std::uint8_t, std::size_t>> runs(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::pair<std::uint8_t, std::size_t>> out;
    for (const std::uint8_t b : bytes) {
        if (out.empty() || out.back().first != b) out.emplace_back(b, 0);
        ++out.back().second;
    }
    return out;
}

TEST(Waveform, EachWaitLastsItsWholePeriodsFromTheChange) {
    Waveform wave(cradle_cable(), two_per_unit, Phases{}, {});
    LineBlock block;
    block.take(true, true);  // the cradle's cable inverts: 0 0 on the pins
    block.wait(1);
    block.take(true, false);  // data low: D1 = 1
    block.wait(3);
    block.clock(false);  // and clock low: D0 = 1
    block.wait(1);
    block.wait(1);  // a second wait runs on from the first
    wave.add(block);
    using Run = std::pair<std::uint8_t, std::size_t>;
    EXPECT_EQ(runs(wave.bytes()), (std::vector<Run>{{0x00, 2}, {0x02, 6}, {0x03, 4}}));
}

TEST(Waveform, ChangesWithoutWaitsTakeAPeriodEachAndHoldsTheReadHalfPeriod) {
    Waveform wave(cradle_cable(), BitBangClock{1'000'000, 3, 1000}, Phases{1000, 5}, {});
    LineBlock block;
    block.release(false);
    block.clock(true);
    block.hold();  // 5 us from the clock's edge
    block.clock(false);
    block.clock(true);  // no hold: one period
    wave.add(block);
    using Run = std::pair<std::uint8_t, std::size_t>;
    EXPECT_EQ(runs(wave.bytes()), (std::vector<Run>{{0x01, 1}, {0x00, 5}, {0x01, 1}, {0x00, 1}}));
}

TEST(Waveform, ASampleIsReadFromTheByteAfterTheLinesItMustSee) {
    Waveform wave(cradle_cable(), two_per_unit, Phases{}, {});
    LineBlock block;
    (void)block.sample();  // before any change: the first byte's read shows the lines before it
    block.release(false);
    block.clock(true);
    (void)block.sample();  // right after the change: the next byte's read
    block.clock(false);
    block.wait(1);
    (void)block.sample();  // after a wait: the read of the byte at the wait's end
    wave.add(block);
    const std::vector<std::uint8_t>& bytes = wave.bytes();
    ASSERT_EQ(bytes.size(), 5u);  // a byte added for the last sample
    // The data-in pin (D3) reads 1 while the line is low: low only at byte 2.
    std::vector<std::uint8_t> returned(bytes.size(), 0x00);
    returned[2] = 0x08;
    EXPECT_EQ(wave.decode(returned), (Samples{true, false, true}));
    returned = {0x08, 0, 0, 0, 0x08};
    EXPECT_EQ(wave.decode(returned), (Samples{false, true, false}));
}

TEST(Waveform, AWiringRowSaysWhichPinsTheCableInverts) {
    const auto plain = find_pin_wiring("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(find_pin_wiring("crossed"));
    Waveform inverted(cradle_cable(), two_per_unit, Phases{}, {});
    Waveform straight(*plain, two_per_unit, Phases{}, {});
    for (Waveform* w : {&inverted, &straight}) {
        LineBlock block;
        block.lines(true, false);
        (void)block.sample();
        w->add(block);
    }
    EXPECT_EQ(inverted.bytes().front(), 0x02);  // data out pin high pulls the line low
    EXPECT_EQ(straight.bytes().front(), 0x01);  // clock out pin high lets the clock go high
    const std::vector<std::uint8_t> pin_high(2, 0x08);
    EXPECT_EQ(inverted.decode(pin_high), Samples{false});
    EXPECT_EQ(straight.decode(pin_high), Samples{true});
    EXPECT_EQ(Waveform::output_mask(cradle_cable()), 0x03);
}

TEST(CradleNames, FtdiAndGpioNamesParseOrSayWhy) {
    struct Case {
        std::string name;
        bool ok;
        std::optional<std::uint16_t> pid;
        std::string serial;
        unsigned index;
    };
    const Case ftdi[] = {
        {"", true, std::nullopt, "", 0},
        {"0403:6014", true, 0x6014, "", 0},
        {"0403:6010:FT4ABC", true, 0x6010, "FT4ABC", 0},
        {"0403:6001:2", true, 0x6001, "", 2},
        {"0403", false, {}, "", 0},
        {"0403:60x1", false, {}, "", 0},
        {"0403:6001:", false, {}, "", 0},
        {"10403:6001", false, {}, "", 0},
    };
    for (const Case& c : ftdi) {
        SCOPED_TRACE("ftdi:" + c.name);
        const auto parsed = parse_ftdi_name(c.name);
        ASSERT_EQ(std::holds_alternative<FtdiName>(parsed), c.ok);
        if (!c.ok) continue;
        const auto& n = std::get<FtdiName>(parsed);
        EXPECT_EQ(n.pid, c.pid);
        EXPECT_EQ(n.serial, c.serial);
        EXPECT_EQ(n.index, c.index);
    }
    const std::pair<std::string, bool> gpio[] = {
        {"gpiochip0:17,27,22", true}, {"/dev/gpiochip1:0,1,2", true}, {"gpiochip0:17,27", false},
        {"gpiochip0:17,27,22,5", false}, {"gpiochip0:17,17,22", false}, {":1,2,3", false},
        {"gpiochip0:a,b,c", false},
    };
    for (const auto& [name, ok] : gpio) {
        SCOPED_TRACE("gpio:" + name);
        const auto parsed = parse_gpio_cradle(name);
        EXPECT_EQ(std::holds_alternative<std::string>(parsed), !ok);
    }
    const auto pins = std::get<std::pair<std::string, GpioPins>>(parse_gpio_cradle("/dev/gpiochip1:4,5,6"));
    EXPECT_EQ(pins.first, "/dev/gpiochip1");
    EXPECT_EQ(pins.second.data_in, 6u);
}

}  // namespace
}  // namespace qt::test
