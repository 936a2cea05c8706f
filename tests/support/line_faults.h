// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the line between the PC and the cradle, put in front of a port: a data line stuck
// low or high, a glitch on one data register write or one status read, a pager yanked out at
// any access, and a port whose calls start failing after some accesses.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/port.h"

namespace qt::test {

inline constexpr const char* port_fault_line = "/dev/parport0: PPRSTATUS: Input/output error";

struct LineFaults final : Port {
    enum class Stuck { no, low, high };

    explicit LineFaults(Port& to) : inner(to) {}
    Port& inner;
    Stuck stuck = Stuck::no;
    std::optional<std::size_t> stuck_in_pass;  // only in the pass of this index (0 first)
    long glitch_write = -1;  // the write (0 first) that shows its clock or data bit flipped
    long glitch_read = -1;   // the status read that shows the data line flipped
    long fail_after = -1;    // accesses that work before every access fails; -1: never
    long cut_after = -1;     // accesses that reach the pager before it is yanked; -1: never
    std::mt19937 random{1};
    long accesses = 0, writes = 0, reads = 0;
    std::vector<long> pass_ends;  // accesses made when each pass ended

    std::array<std::uint16_t, 2> bios_bases() override { return inner.bios_bases(); }
    void out(std::uint16_t port, std::uint8_t value) override {
        if (failing() || cut()) return;  // a failed write never reaches the port
        if (writes++ == glitch_write)
            value = static_cast<std::uint8_t>(value ^ (1u << random() % 2));
        inner.out(port, value);
    }
    std::uint8_t in(std::uint16_t port) override {
        if (failing()) return 0x00;  // as ppdev leaves the value of a failed read
        std::uint8_t v = cut() ? 0x00 : inner.in(port);  // no pager: the line stays high
        const bool now = !stuck_in_pass || *stuck_in_pass == pass_ends.size();
        if (now && stuck == Stuck::low) v = static_cast<std::uint8_t>(v | 0x08);
        if (now && stuck == Stuck::high) v = static_cast<std::uint8_t>(v & ~0x08);
        if (reads++ == glitch_read) v = static_cast<std::uint8_t>(v ^ 0x08);
        return v;
    }
    void end_pass() override {
        pass_ends.push_back(accesses);
        inner.end_pass();
    }
    std::optional<std::string> take_fault() override { return std::exchange(fault, std::nullopt); }
    bool failed() const { return fail_after >= 0 && accesses > fail_after; }

private:
    bool cut() const { return cut_after >= 0 && accesses > cut_after; }
    bool failing() {
        if (accesses++ < fail_after || fail_after < 0) return false;
        if (!fault) fault = port_fault_line;
        return true;
    }
    std::optional<std::string> fault;
};

}  // namespace qt::test
