// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port as the system sees it: base addresses as the BIOS lists them, byte I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qt {

class Port {
public:
    virtual ~Port() = default;
    virtual std::array<std::uint16_t, 2> bios_bases() = 0;  // LPT1, LPT2; 0 = none
    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint8_t in(std::uint16_t port) = 0;

    // The link has finished a pass over the pager: what a cradle keeps, it keeps now.
    virtual void end_pass() {}
    // The first access that failed since the last call, naming the device and the error.
    virtual std::optional<std::string> take_fault() { return std::nullopt; }
    // Why no pager can be reached here at all (a port that is not there), for a failed
    // transfer to say; the link still runs, as on no port.
    virtual std::optional<std::string> unreachable() const { return std::nullopt; }
};

// No port at all: base 0, nothing is driven, the status register shows the data line high.
class NoPort final : public Port {
public:
    std::array<std::uint16_t, 2> bios_bases() override { return {0, 0}; }
    void out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t in(std::uint16_t) override { return 0x00; }
};

}  // namespace qt
