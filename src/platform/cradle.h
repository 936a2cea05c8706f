// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle as the link sees it: two open-drain lines, clock and data, that the link drives
// high or low, a data line it can hand to the pager and sample, and waits in units of the link's
// delay. How the lines are reached (a parallel port's registers, a USB bit-bang chip, GPIO
// lines) is the back-end's; the link never sees a register.
//
// The link hands its work over a block at a time: a LineBlock is a sequence of steps recorded
// first and run at once, and the samples it took come back after the block. A back-end that
// renders waveforms (every wait a whole number of its own clocks) renders a block in one go;
// the others run it step by step, which is what run() does unless a back-end says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace qt {

// The shortest phases the link asks of the lines. unit_us is the link's delay: each wait is a
// whole number of units, and every phase the link waits for lasts at least one. read_half_us is
// the byte read's half-period: the clock phases of a byte read, in which the link does not
// wait, last at least this long (0: as fast as the lines go).
struct Phases {
    unsigned unit_us = 1000;
    unsigned read_half_us = 0;
};

// One step of a block. Levels are line levels: high is released (pulled up), low is driven low.
struct LineStep {
    enum class Op : std::uint8_t {
        take,     // the link takes the bus and sets both lines (start and stop conditions)
        lines,    // both lines as the link holds the bus now (a bit's set-up)
        release,  // the data line handed to the pager to drive, the clock set
        clock,    // the clock line only
        sample,   // read the data line; its level is the block's next sample
        hold,     // the byte read's half-period since the last clock edge
        wait,     // units of the link's delay
    };
    Op op;
    bool clock_high = true;  // take, lines, release, clock
    bool data_high = true;   // take, lines
    unsigned units = 0;      // wait
    bool operator==(const LineStep&) const = default;
};

class LineBlock {
public:
    void take(bool clock_high, bool data_high) {
        steps_.push_back({LineStep::Op::take, clock_high, data_high});
    }
    void lines(bool clock_high, bool data_high) {
        steps_.push_back({LineStep::Op::lines, clock_high, data_high});
    }
    void release(bool clock_high) { steps_.push_back({LineStep::Op::release, clock_high}); }
    void clock(bool high) { steps_.push_back({LineStep::Op::clock, high}); }
    // The index of this sample among the block's samples.
    std::size_t sample() {
        steps_.push_back({LineStep::Op::sample});
        return samples_++;
    }
    void hold() { steps_.push_back({LineStep::Op::hold}); }
    void wait(unsigned units) { steps_.push_back({LineStep::Op::wait, true, true, units}); }

    const std::vector<LineStep>& steps() const { return steps_; }
    std::size_t samples() const { return samples_; }
    bool empty() const { return steps_.empty(); }
    // Room for this many steps, kept across clear(): a block reused takes no storage per step.
    void reserve(std::size_t steps) { steps_.reserve(steps); }
    void clear() {
        steps_.clear();
        samples_ = 0;
    }

private:
    std::vector<LineStep> steps_;
    std::size_t samples_ = 0;
};

// The data line's level at each sample of a block, in order.
using Samples = std::vector<bool>;

class Cradle {
public:
    virtual ~Cradle() = default;

    // The steps, one at a time, as LineStep describes them.
    virtual void take(bool clock_high, bool data_high) = 0;
    virtual void lines(bool clock_high, bool data_high) = 0;
    virtual void release(bool clock_high) = 0;
    virtual void clock(bool high) = 0;
    virtual bool sample() = 0;  // true: the data line is high
    virtual void hold() = 0;
    virtual void wait(unsigned units) = 0;

    // A block, run whole; its samples come back when every step is done. A back-end that buffers
    // has put the whole block on the lines before it returns.
    virtual Samples run(const LineBlock& block);

    // A wait measured from its call, with meanwhile run inside it, so that work such as painting
    // the screen does not lengthen the link's timing when the wait is long enough.
    virtual void wait(unsigned units, const std::function<void()>& meanwhile) = 0;
    // Whatever a back-end holds back goes out to the lines now.
    virtual void flush() {}

    // The link has finished a pass over the pager: what the cradle keeps, it keeps now; then
    // the first access that failed since the last pass, naming the device and the error.
    virtual std::optional<std::string> end_pass() = 0;
    // Why no pager can be reached here at all (a port that is not there), for a failed transfer
    // to say; the link still runs, and reads the data line high.
    virtual std::optional<std::string> unreachable() const { return std::nullopt; }
    // A transfer starts: where the lines are found is looked up afresh (a parallel port's base
    // addresses as the BIOS lists them). The verify does not; the read and the programming do.
    virtual void take_bases() {}

    virtual const Phases& phases() const = 0;

    // The host clock the waits run on from now on, such as a watch's cheap one between looks;
    // the one before comes back, or nullptr where the waits are not the host's to time.
    virtual Clock* use_clock(Clock& clock) {
        (void)clock;
        return nullptr;
    }
};

// A block's steps run one at a time on lines of type L. A final back-end that runs its blocks
// so passes itself as L, and each step is then a direct call rather than a virtual one.
template <class L>
Samples run_steps(L& lines, const LineBlock& block) {
    Samples samples;
    samples.reserve(block.samples());
    for (const LineStep& s : block.steps()) {
        switch (s.op) {
            case LineStep::Op::take: lines.take(s.clock_high, s.data_high); break;
            case LineStep::Op::lines: lines.lines(s.clock_high, s.data_high); break;
            case LineStep::Op::release: lines.release(s.clock_high); break;
            case LineStep::Op::clock: lines.clock(s.clock_high); break;
            case LineStep::Op::sample: samples.push_back(lines.sample()); break;
            case LineStep::Op::hold: lines.hold(); break;
            case LineStep::Op::wait: lines.wait(s.units); break;
        }
    }
    return samples;
}

inline Samples Cradle::run(const LineBlock& block) { return run_steps(*this, block); }

}  // namespace qt
