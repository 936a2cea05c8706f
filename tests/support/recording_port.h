// SPDX-License-Identifier: GPL-3.0-or-later
// A port that records every access with its virtual time and answers status reads from a
// script of data line levels.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/port.h"
#include "support/doubles.h"

namespace qt::test {

struct Access {
    std::uint64_t at_us;
    char kind;  // 'w' or 'r'
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const Access&) const = default;
};

class RecordingPort final : public Port {
public:
    explicit RecordingPort(const TestClock& clock) : clock_(clock) {}
    std::array<std::uint16_t, 2> bios_bases() override { return {0x378, 0x278}; }
    void out(std::uint16_t port, std::uint8_t value) override {
        log.push_back({clock_.now_us_, 'w', port, value});
    }
    std::uint8_t in(std::uint16_t port) override {
        std::uint8_t v = status.empty() ? other_status_bits : status.front();
        if (!status.empty()) status.pop_front();
        log.push_back({clock_.now_us_, 'r', port, v});
        return v;
    }
    // The data register bytes written, in order.
    std::vector<std::uint8_t> written() const {
        std::vector<std::uint8_t> out;
        for (const Access& a : log)
            if (a.kind == 'w') out.push_back(a.value);
        return out;
    }

    std::vector<Access> log;
    std::deque<std::uint8_t> status;     // next status reads; then other_status_bits
    std::uint8_t other_status_bits = 0;  // bit 3 clear: data line high

private:
    const TestClock& clock_;
};

}  // namespace qt::test
