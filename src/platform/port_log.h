// SPDX-License-Identifier: GPL-3.0-or-later
// Every port access written to a file as it happens, one line each:
// "<microseconds since start> <w|r> <port in hex> <value in hex>", for checking a cradle's wiring.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/port.h"

namespace qt {

class PortLog final : public Port {
public:
    // An open log file and the name that a fault line calls it by.
    struct File {
        std::FILE* handle;
        std::string name;
    };
    // Takes the file, writes heading as the run's first line and closes the file at the end.
    PortLog(std::unique_ptr<Port> port, Clock& clock, File file, const std::string& heading);
    // A log that could not be written is said once on stderr, after the terminal is back.
    ~PortLog() override;
    PortLog(const PortLog&) = delete;
    PortLog& operator=(const PortLog&) = delete;

    std::array<std::uint16_t, 2> bios_bases() override { return port_->bios_bases(); }
    void out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t port) override;
    // A log read while the program runs has every pass up to the last.
    void end_pass() override;
    std::optional<std::string> take_fault() override { return port_->take_fault(); }
    std::optional<std::string> unreachable() const override { return port_->unreachable(); }

private:
    void line(char kind, std::uint16_t port, std::uint8_t value);
    void check(bool ok);

    std::unique_ptr<Port> port_;
    Clock& clock_;
    File file_;
    int fault_ = 0;  // errno of the first failed write
};

}  // namespace qt
