// SPDX-License-Identifier: GPL-3.0-or-later
// The FTDI chips that drive a cradle in synchronous bit-bang mode, and the bit-bang clock each
// can run at for a link unit: the clock is the link's time base, so the unit must be a whole
// number of its periods.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qt {

struct BitBangChip {
    std::string_view name;
    std::uint16_t vid;
    std::uint16_t pid;  // its default product id
    // The bit-bang clock runs at base_hz / N for a whole N in 1..max_divisor (libftdi asks the
    // chip for four times the rate it is given, and the baud rate divider divides the rest).
    std::uint32_t base_hz;
    std::uint32_t max_divisor;
    // The fastest clock its USB link streams in both directions without the chip pausing.
    std::uint32_t stream_hz;
    std::string_view usb;  // "full speed", "high speed"
};

std::span<const BitBangChip> bitbang_chips();  // FT232H, FT2232H, FT232R
std::optional<BitBangChip> bitbang_chip_of(std::uint16_t vid, std::uint16_t pid);

struct BitBangClock {
    std::uint32_t rate_hz;
    std::uint32_t divisor;
    std::uint64_t periods_per_unit;  // 0 at unit 0

    // The fewest whole periods that last at least us.
    std::uint64_t periods(std::uint64_t us) const {
        return (us * rate_hz + 999'999) / 1'000'000;
    }
    double period_us() const { return 1e6 / rate_hz; }
};

// The clock for this unit: the fastest that streams and holds the unit in whole periods, else
// the slowest that holds it; or why the chip has none.
std::variant<BitBangClock, std::string> fit_bitbang_clock(const BitBangChip& chip,
                                                          unsigned unit_us);

}  // namespace qt
