// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ftdi_cradle.h"

#include <utility>

namespace qt {

std::variant<std::unique_ptr<FtdiCradle>, std::string> FtdiCradle::start(
    std::unique_ptr<SyncBitBang> chip, const PinWiring& wiring, const Phases& phases) {
    auto fitted = fit_bitbang_clock(chip->chip(), phases.unit_us);
    if (auto* why = std::get_if<std::string>(&fitted)) return chip->device() + ": " + *why;
    const auto clock = std::get<BitBangClock>(fitted);
    if (auto why = chip->start(Waveform::output_mask(wiring), clock.rate_hz))
        return chip->device() + ": " + *why;
    auto cradle = std::unique_ptr<FtdiCradle>(new FtdiCradle(std::move(chip), wiring, phases, clock));
    // The bus free, as the parallel port leaves it, before the first block.
    cradle->take(true, true);
    cradle->flush();
    return cradle;
}

using Op = LineStep::Op;

void FtdiCradle::take(bool clock_high, bool data_high) { step({Op::take, clock_high, data_high}); }
void FtdiCradle::lines(bool clock_high, bool data_high) { step({Op::lines, clock_high, data_high}); }
void FtdiCradle::release(bool clock_high) { step({Op::release, clock_high}); }
void FtdiCradle::clock(bool high) { step({Op::clock, high}); }
void FtdiCradle::hold() { step({Op::hold}); }
void FtdiCradle::wait(unsigned units) { step({Op::wait, true, true, units}); }

bool FtdiCradle::sample() {
    step({Op::sample});
    return run(LineBlock{}).back();
}

// The wait goes out with the next block, the painting before it: the lines hold meanwhile,
// which only makes the phase before the wait longer, and a pass costs a stream a block.
void FtdiCradle::wait(unsigned units, const std::function<void()>& meanwhile) {
    wait(units);
    meanwhile();
}

void FtdiCradle::flush() {
    if (!pending_.empty()) (void)run(LineBlock{});
}

// The single steps before the block go out with it, in one stream.
Samples FtdiCradle::run(const LineBlock& block) {
    Waveform wave(wiring_, clock_, phases_, levels_);
    for (const LineStep& s : pending_) wave.add(s);
    pending_.clear();
    wave.add(block);
    levels_ = wave.levels();
    const std::vector<std::uint8_t>& out = wave.bytes();
    if (out.empty()) return {};  // a block with nothing for the lines
    periods_ += out.size();
    ++streams_;
    if (!fault_) fault_ = chip_->exchange(out, returned_);
    // After a failed transfer the line reads high, as where no pager answers.
    if (fault_) returned_.assign(out.size(), wiring_.data_in_inverted ? 0x00 : 0xFF);
    return wave.decode(returned_);
}

std::optional<std::string> FtdiCradle::end_pass() {
    flush();
    chip_->end_pass();
    return std::exchange(fault_, std::nullopt);
}

}  // namespace qt
