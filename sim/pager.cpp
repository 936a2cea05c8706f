// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/pager.h"

#include <algorithm>

namespace qt::sim {

namespace {

constexpr std::uint8_t none = 0xFF;  // no command waiting for its value
constexpr std::uint8_t address_write = 0x4E;
constexpr std::uint8_t address_read = 0x4F;
constexpr std::uint8_t cmd_mode = 0x00;
constexpr std::uint8_t cmd_address = 0x07;
constexpr std::uint8_t cmd_data = 0x0A;
constexpr std::uint8_t mode_write = 0x02;

std::string hex(std::uint8_t b) {
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[b >> 4], digits[b & 0x0F]};
}

}  // namespace

std::string to_string(const Fault& fault) {
    static constexpr const char* names[] = {"data changed while the clock was high",
                                            "byte cut short", "phase too short"};
    return std::to_string(fault.at_us) + " us: " + names[static_cast<int>(fault.kind)] + ": " +
           fault.what;
}

Pager::Pager(Clock& clock, unsigned unit_us, const Memory& memory, unsigned read_half_us)
    : clock_(clock), unit_us_(unit_us), read_half_us_(read_half_us), memory_(memory) {}

Pager::~Pager() { end_pass(); }

void Pager::end_pass() {
    if (unsaved_ && on_save) on_save(memory_);
    unsaved_ = false;
    in_pass_ = false;
}

void Pager::begin_pass() {
    in_pass_ = true;
    if (on_pass_start) on_pass_start();
}

// The lines stay as the PC holds them; what the pager itself kept between transactions goes.
void Pager::put_in(const Memory& memory) {
    memory_ = memory;
    present_ = true;
    ptr_ = 0;
    data_cmd_ = false;
    write_mode_ = false;
    answering_ = false;
    pager_low_ = false;
    stored_in_txn_ = false;
    unsaved_ = false;
}

void Pager::flip_bit(int data_byte, int bit) {
    flip_byte_ = data_byte;
    flip_bit_ = bit;
}

// D0 = 1 holds the clock low, D1 = 1 pulls the data low. When both lines change in one write,
// the data moves while the clock is low: before a rising clock, after a falling one.
void Pager::out(std::uint16_t port, std::uint8_t value) {
    if (!in_pass_) begin_pass();
    if (port != base) return;
    const bool clock_high = (value & 0x01) == 0;
    const bool pc_low = (value & 0x02) != 0;
    if (clock_high && !clock_high_) {
        set_data(pc_low);
        clock_rise();
    } else if (!clock_high && clock_high_) {
        clock_fall();
        set_data(pc_low);
    } else {
        set_data(pc_low);
    }
}

std::uint8_t Pager::in(std::uint16_t port) {
    if (!in_pass_) begin_pass();
    if (port != base + 1) return 0x00;
    return data_high() ? 0x00 : 0x08;
}

void Pager::fault(FaultKind kind, std::string what) {
    faults_.push_back({kind, clock_.now_us(), std::move(what)});
}

void Pager::check_phase(std::uint64_t since, const char* phase, unsigned shortest) {
    if (shortest == 0) return;  // no phase is shorter than none, and the clock is not read
    const std::uint64_t took = clock_.now_us() - since;
    if (took < shortest)
        fault(FaultKind::phase_too_short,
              std::string(phase) + " of " + std::to_string(took) + " us");
}

void Pager::token(const std::string& text) {
    if (!line_.empty()) line_ += ' ';
    line_ += text;
}

void Pager::set_data(bool pc_low) {
    const bool before = data_high();
    pc_low_ = pc_low;
    if (data_high() == before) return;
    const std::uint64_t previous = data_us_;
    data_us_ = clock_.now_us();
    if (clock_high_) {
        // A start or stop must wait for the later of the clock's rise and the data's last move.
        if (before)
            check_phase(std::max(rise_us_, previous), "start set-up", unit_us_);
        else
            check_phase(rise_us_, "stop set-up", unit_us_);
        condition(before);
    }
}

void Pager::clock_rise() {
    clock_high_ = true;
    const std::uint64_t now = clock_.now_us();
    if (frame_ != Frame::none) ++rises_;
    if (frame_ == Frame::read) check_phase(fall_us_, "read clock low", read_half_us_);
    if (frame_ == Frame::write) {
        if (rises_ <= 8) shift_ = static_cast<std::uint8_t>(shift_ << 1 | (data_high() ? 1 : 0));
        // Known only at the fall: a rise that a start or stop follows is no bit.
        setup_short_pending_ = now - std::max(fall_us_, data_us_) < unit_us_;
    }
    rise_us_ = now;
}

void Pager::clock_fall() {
    clock_high_ = false;
    const std::uint64_t now = clock_.now_us();
    if (start_hold_pending_) {
        check_phase(start_us_, "start hold", unit_us_);
        start_hold_pending_ = false;
    }
    if (rises_ > 0 && frame_ == Frame::write) {
        check_phase(rise_us_, "clock high", unit_us_);
        if (setup_short_pending_)
            fault(FaultKind::phase_too_short, "data set-up before clock " + std::to_string(rises_));
        setup_short_pending_ = false;
        if (rises_ == 9) {
            rises_ = 0;
            byte_in(shift_);
            shift_ = 0;
        }
    } else if (rises_ > 0 && frame_ == Frame::read) {
        check_phase(rise_us_, "read clock high", read_half_us_);
        if (rises_ < 8) {
            present_bit();
        } else if (rises_ == 8) {
            pager_low_ = false;  // the ninth clock belongs to the PC
        } else {
            rises_ = 0;
            // Held low: the PC wants the next byte.
            if (answering_ && pc_low_) {
                send_next();
            } else {
                answering_ = false;
            }
        }
    }
    fall_us_ = now;
}

void Pager::send_next() {
    sending_ = memory_[ptr_];
    // Appended, not "[" + hex(...): g++ 12 at -O3 reports a false -Wrestrict on that operator+.
    std::string sent = "[";
    sent += hex(sending_);
    sent += ']';
    token(sent);
    ptr_ = static_cast<std::uint8_t>((ptr_ + 1) & 63);
    present_bit();
}

// The bit the pager sends next, set while the clock is low.
void Pager::present_bit() {
    if (!answering_) return;
    const bool before = data_high();
    pager_low_ = ((sending_ >> (7 - rises_)) & 1) == 0;
    if (data_high() != before) data_us_ = clock_.now_us();
}

void Pager::condition(bool start) {
    const bool boundary = frame_ == Frame::none || rises_ == 0 ||
                          (frame_ == Frame::write && rises_ == 1 && bytes_ > 0) ||
                          (frame_ == Frame::read && rises_ == 9);
    if (!boundary) {
        const std::string what =
            std::string(start ? "start" : "stop") + " after " + std::to_string(rises_) + " clocks";
        const bool ninth = frame_ == Frame::write && rises_ == 9;
        fault(frame_ == Frame::read || ninth ? FaultKind::data_while_clock_high
                                             : FaultKind::byte_cut_short,
              what);
    }
    setup_short_pending_ = false;
    if (open_) close_transaction(!start);
    frame_ = Frame::none;
    rises_ = 0;
    shift_ = 0;
    bytes_ = 0;
    pending_cmd_ = none;
    answering_ = false;
    pager_low_ = false;
    addressed_ = false;
    reading_ = false;
    open_ = start;
    start_hold_pending_ = start;
    if (start) {
        frame_ = Frame::write;
        start_us_ = clock_.now_us();
    }
}

void Pager::close_transaction(bool by_stop) {
    if (by_stop) token("P");
    // Dropped a batch at a time, so that keeping the latest costs no move per transaction.
    if (trace_.size() == 2 * trace_kept)
        trace_.erase(trace_.begin(), trace_.begin() + static_cast<std::ptrdiff_t>(trace_kept));
    trace_.push_back(line_);
    line_.clear();
    open_ = false;
    unsaved_ = unsaved_ || stored_in_txn_;
    stored_in_txn_ = false;
}

void Pager::byte_in(std::uint8_t b) {
    ++bytes_;
    token(hex(b));
    if (bytes_ == 1) {
        addressed_ = b == address_write || b == address_read;
        reading_ = b == address_read;
        if (!reading_) return;
        frame_ = Frame::read;
        answering_ = present_ && data_cmd_ && !write_mode_;
        if (answering_) send_next();
        return;
    }
    if (!present_ || !addressed_ || reading_) return;
    if (pending_cmd_ == cmd_mode) {
        write_mode_ = b == mode_write;
        pending_cmd_ = none;
    } else if (pending_cmd_ == cmd_address) {
        ptr_ = static_cast<std::uint8_t>(b & 63);
        pending_cmd_ = none;
    } else if (bytes_ == 2) {
        data_cmd_ = b == cmd_data;
        if (b == cmd_mode || b == cmd_address) pending_cmd_ = b;
        if (b == cmd_address && blocks_left_ >= 0 && blocks_left_-- == 0) present_ = false;
    } else if (data_cmd_ && write_mode_) {
        std::uint8_t v = b;
        if (stored_++ == flip_byte_) v = static_cast<std::uint8_t>(v ^ (1u << flip_bit_));
        memory_[ptr_] = v;
        ptr_ = static_cast<std::uint8_t>((ptr_ + 1) & 63);
        stored_in_txn_ = true;
    }
}

}  // namespace qt::sim
