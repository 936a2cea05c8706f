// SPDX-License-Identifier: GPL-3.0-or-later
// A parallel port through Linux ppdev (/dev/parportN). The port is claimed exclusively before
// the first access; on the way out its data register gets back the value it had when claimed,
// and the port is released. A failed access is kept, the first since the link last asked.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/port.h"

namespace qt {

enum class PpRequest { excl, claim, read_data, write_data, read_status, release };

// The kernel calls behind the port, so that tests can stand in for the kernel. Each returns 0
// or an errno value.
class PpdevCalls {
public:
    virtual ~PpdevCalls() = default;
    virtual int open(const std::string& device, int& fd) = 0;
    virtual int ioctl(int fd, PpRequest request, unsigned char* value) = 0;
    virtual void close(int fd) = 0;
};
PpdevCalls& kernel_ppdev();

class PpdevPort final : public Port {
public:
    // The port, or errno with a line that says why it cannot be used and what to do, and the
    // same without the advice, short enough for a screen row.
    struct Error {
        int err;
        std::string line;
        std::string brief;
    };
    static std::variant<std::unique_ptr<PpdevPort>, Error> open(const std::string& device,
                                                                PpdevCalls& calls = kernel_ppdev());
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    std::array<std::uint16_t, 2> bios_bases() override { return {base_, 0}; }
    void out(std::uint16_t port, std::uint8_t value) override;  // base: the data register
    std::uint8_t in(std::uint16_t port) override;               // base + 1: the status register
    std::optional<std::string> take_fault() override;

private:
    PpdevPort(PpdevCalls& calls, std::string device, int fd, std::uint16_t base, std::uint8_t saved)
        : calls_(calls), device_(std::move(device)), fd_(fd), base_(base), saved_(saved) {}
    void call(PpRequest request, unsigned char* value);

    PpdevCalls& calls_;
    std::string device_;
    int fd_;
    std::uint16_t base_;
    std::uint8_t saved_;
    std::optional<std::string> fault_;
};

}  // namespace qt
