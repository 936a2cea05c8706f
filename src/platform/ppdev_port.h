// A parallel port through Linux ppdev (/dev/parportN). The port is claimed exclusively before
// the first access; on the way out its data register gets back the value it had when claimed,
// and the port is released.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/port.h"

namespace qt {

class PpdevPort final : public Port {
public:
    // The port, or errno with a line that says why it cannot be used.
    struct Error {
        int err;
        std::string line;
    };
    static std::variant<std::unique_ptr<PpdevPort>, Error> open(const std::string& device);
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    std::array<std::uint16_t, 2> bios_bases() override { return {base_, 0}; }
    void out(std::uint16_t port, std::uint8_t value) override;  // base: the data register
    std::uint8_t in(std::uint16_t port) override;               // base + 1: the status register

private:
    PpdevPort(int fd, std::uint16_t base, std::uint8_t saved)
        : fd_(fd), base_(base), saved_(saved) {}

    int fd_;
    std::uint16_t base_;
    std::uint8_t saved_;
};

}  // namespace qt
