// SPDX-License-Identifier: GPL-3.0-or-later
// An FTDI chip in synchronous bit-bang mode as the cradle sees it: bytes out, one a period of
// the bit-bang clock, and for each the pins as they stood just before it. The library wrapper
// is the only code that reaches the chip; tests stand a model of it in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bitbang_clock.h"

namespace qt {

class SyncBitBang {
public:
    virtual ~SyncBitBang() = default;

    virtual const BitBangChip& chip() const = 0;
    // How the chip was named and found, for messages: "FT232H 0403:6014 serial FT1ABC".
    virtual std::string device() const = 0;
    // Synchronous bit-bang mode with these pins as outputs, at this clock; why not, if it fails.
    virtual std::optional<std::string> start(std::uint8_t output_mask, std::uint32_t rate_hz) = 0;
    // Puts out each byte and returns what the chip read for it; why not, if a transfer failed.
    virtual std::optional<std::string> exchange(std::span<const std::uint8_t> out,
                                                std::vector<std::uint8_t>& in) = 0;
    // The link has finished a pass: what the far side keeps, it keeps now (a simulated pager).
    virtual void end_pass() {}
};

}  // namespace qt
