// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bitbang_clock.h"

#include <algorithm>
#include <array>

namespace qt {

namespace {

constexpr std::uint16_t ftdi_vid = 0x0403;
constexpr std::uint32_t max_divisor = 16383;  // the divider's 14 integer bits

// The H chips' divider runs from 12 MHz, the FT232R's from 3 MHz; libftdi's factor of four in
// bit-bang mode leaves a quarter of each.
constexpr std::array chips{
    BitBangChip{"FT232H", ftdi_vid, 0x6014, 3'000'000, max_divisor, 1'000'000, "high speed"},
    BitBangChip{"FT2232H", ftdi_vid, 0x6010, 3'000'000, max_divisor, 1'000'000, "high speed"},
    BitBangChip{"FT232R", ftdi_vid, 0x6001, 750'000, max_divisor, 100'000, "full speed"},
};

std::string hz_text(std::uint32_t hz) {
    if (hz % 1'000'000 == 0) return std::to_string(hz / 1'000'000) + " MHz";
    if (hz % 1'000 == 0) return std::to_string(hz / 1'000) + " kHz";
    return std::to_string(hz) + " Hz";
}

}  // namespace

std::span<const BitBangChip> bitbang_chips() { return chips; }

std::optional<BitBangChip> bitbang_chip_of(std::uint16_t vid, std::uint16_t pid) {
    const auto* row = std::find_if(chips.begin(), chips.end(), [&](const BitBangChip& c) {
        return c.vid == vid && c.pid == pid;
    });
    if (row == chips.end()) return std::nullopt;
    return *row;
}

std::variant<BitBangClock, std::string> fit_bitbang_clock(const BitBangChip& chip,
                                                          unsigned unit_us) {
    std::optional<BitBangClock> streaming, slow;
    for (std::uint32_t n = 1; n <= chip.max_divisor; ++n) {
        if (chip.base_hz % n != 0) continue;
        const std::uint32_t rate = chip.base_hz / n;
        const std::uint64_t unit_periods_e6 = std::uint64_t{unit_us} * rate;
        if (unit_periods_e6 % 1'000'000 != 0) continue;
        const BitBangClock clock{rate, n, unit_periods_e6 / 1'000'000};
        // Rates fall as n grows: the first under the stream rate is the fastest of those, and
        // the last above it the slowest.
        if (rate <= chip.stream_hz) {
            streaming = clock;
            break;
        }
        slow = clock;
    }
    if (streaming) return *streaming;
    if (slow) return *slow;
    return "an " + std::string(chip.name) + "'s bit-bang clock (" + hz_text(chip.base_hz) +
           " divided by 1 to " + std::to_string(chip.max_divisor) + ") has no rate at which " +
           std::to_string(unit_us) +
           " us is a whole number of periods; choose another --link-delay-us";
}

}  // namespace qt
