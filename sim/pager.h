// SPDX-License-Identifier: GPL-3.0-or-later
// A pager in its cradle, on the far side of the port. It sees only what the lines show: every
// data register write is turned into clock and data levels (the cradle inverts both), and from
// those it decodes start and stop conditions, bytes and ninth clocks, the address bytes 0x4E and
// 0x4F and the commands 0x00 (mode), 0x07 (address) and 0x0A (data). It pulls the data line low
// (status bit 3 = 1) for the 0 bits it sends. It records what it decoded and every rule of the
// line it saw broken.
//
// A pass is what the link does between two end_pass() calls: it starts with the first port
// access (an out() or an in(), at any address) after end_pass() or after the pager was made.
// That is where the pager in the cradle may change (on_pass_start), so a caller that polls the
// cradle with short passes ends each one with end_pass() to see the next pager.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/port.h"

namespace qt::sim {

using Memory = std::array<std::uint8_t, 64>;

enum class FaultKind {
    data_while_clock_high,  // data moved while the clock was high where no start or stop may come
    byte_cut_short,         // a start or stop came inside a byte
    phase_too_short,        // a set-up, clock or condition phase shorter than the unit wait, or
                            // a clock phase of a byte read shorter than its half-period
};

struct Fault {
    FaultKind kind;
    std::uint64_t at_us;
    std::string what;
};
std::string to_string(const Fault& fault);

class Pager final : public Port {
public:
    static constexpr std::uint16_t base = 0x378;

    // unit_us is the shortest phase the link promises where it waits, read_half_us the shortest
    // clock phase of a byte read, where it does not.
    Pager(Clock& clock, unsigned unit_us, const Memory& memory = {}, unsigned read_half_us = 0);
    ~Pager() override;
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;

    std::array<std::uint16_t, 2> bios_bases() override { return {base, 0}; }
    void out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t port) override;

    const Memory& memory() const { return memory_; }
    // One entry per transaction: the bytes the PC sent in hex, the bytes the pager answered in
    // brackets, and "P" when a stop ended it (a start followed at once by a stop is just "P").
    // Only the latest are kept: at least the last trace_kept (a programming's three passes
    // take 187), so a long run does not grow without end.
    static constexpr std::size_t trace_kept = 256;
    const std::vector<std::string>& trace() const { return trace_; }
    const std::vector<Fault>& faults() const { return faults_; }

    // The memory to keep: at the end of a pass that stored data, and when the pager goes with
    // stored data not yet kept (a pass cut short).
    std::function<void(const Memory&)> on_save;
    // At the start of each pass, before its first access takes effect: the moment to put
    // another pager in or to take this one out.
    std::function<void()> on_pass_start;
    void end_pass() override;

    // Another pager in the cradle from now on, as fresh as a new one, holding memory; or none.
    void put_in(const Memory& memory);
    void remove() { present_ = false; }  // the cradle is empty until put_in

    // Faults to inject.
    void remove_after_blocks(int k) { blocks_left_ = k; }  // gone at the (k+1)th address command
    void flip_bit(int data_byte, int bit);                 // of the nth data byte it stores

private:
    enum class Frame { none, write, read };

    void set_data(bool pc_low);
    void clock_rise();
    void clock_fall();
    void condition(bool start);
    void byte_in(std::uint8_t b);
    void send_next();  // the byte at the address pointer, which then moves on
    void present_bit();
    void close_transaction(bool by_stop);
    void fault(FaultKind kind, std::string what);
    void check_phase(std::uint64_t since, const char* phase, unsigned shortest);
    bool data_high() const { return !pc_low_ && !pager_low_; }
    void token(const std::string& text);
    void begin_pass();

    Clock& clock_;
    unsigned unit_us_;
    unsigned read_half_us_;
    Memory memory_;
    bool present_ = true;
    int blocks_left_ = -1;
    int flip_byte_ = -1;
    int flip_bit_ = 0;
    int stored_ = 0;
    bool in_pass_ = false;

    // Lines.
    bool clock_high_ = true;
    bool pc_low_ = false;
    bool pager_low_ = false;
    std::uint64_t rise_us_ = 0, fall_us_ = 0, data_us_ = 0, start_us_ = 0;
    bool start_hold_pending_ = false;
    bool setup_short_pending_ = false;

    // Bytes.
    Frame frame_ = Frame::none;
    int rises_ = 0;
    std::uint8_t shift_ = 0;
    int bytes_ = 0;  // in the current transaction

    // Transactions and commands.
    bool open_ = false;
    bool addressed_ = false;
    bool reading_ = false;
    std::uint8_t pending_cmd_ = 0xFF;  // a command waiting for its value byte
    bool data_cmd_ = false;
    bool write_mode_ = false;
    bool stored_in_txn_ = false;
    bool unsaved_ = false;
    std::uint8_t ptr_ = 0;
    std::uint8_t sending_ = 0;
    bool answering_ = false;
    std::string line_;

    std::vector<std::string> trace_;
    std::vector<Fault> faults_;
};

}  // namespace qt::sim
