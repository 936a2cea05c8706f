// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gpio_cradle.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace qt {

namespace {

// Runs the cradle's clock and data on three GPIO lines, timed by the host. A name is parsed into a
// chip and its pins, start() claims the lines with the bus free, and each step then acts on them
// at once. PinWiring translates between line levels and pin levels. A step that fails does not
// stop the link: the first fault is kept until end_pass() hands it over.
const char* const usage = "--cradle gpio:CHIP:CLOCK,DATA_OUT,DATA_IN needs a chip and three line numbers";

// Decimal digits only, up to the end of the text: "17" passes, while "", "-1", "17x" and a number
// too large for unsigned do not.
bool parse_offset(std::string_view text, unsigned& offset) {
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, offset);
    return !text.empty() && ec == std::errc{} && ptr == end;
}

}  // namespace

std::variant<std::pair<std::string, GpioPins>, std::string> parse_gpio_cradle(
    const std::string& name) {
    // The last colon is the separator, so the chip part may contain colons itself:
    // "gpiochip0:17,27,22" gives gpiochip0 with clock 17, data out 27 and data in 22.
    const auto colon = name.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::string(usage);
    std::array<unsigned, 3> offsets{};
    std::string_view rest = std::string_view(name).substr(colon + 1);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const auto comma = rest.find(',');
        const bool last = i + 1 == offsets.size();
        // A comma must follow the first two numbers and not the third: "17,27" fails at the second
        // number, "17,27,22,5" at the third.
        if ((comma == std::string_view::npos) != last) return std::string(usage);
        if (!parse_offset(rest.substr(0, comma), offsets[i])) return std::string(usage);
        if (!last) rest.remove_prefix(comma + 1);
    }
    if (offsets[0] == offsets[1] || offsets[0] == offsets[2] || offsets[1] == offsets[2])
        return std::string("a gpio: cradle's clock, data out and data in must be three lines");
    return std::pair{name.substr(0, colon), GpioPins{offsets[0], offsets[1], offsets[2]}};
}

std::variant<std::unique_ptr<GpioCradle>, std::string> GpioCradle::start(
    std::unique_ptr<GpioChip> chip, const GpioPins& pins, const PinWiring& wiring,
    const Phases& phases, Clock& clock) {
    // The cradle is built before any line is claimed, so that each early return below destroys it
    // and its destructor releases the lines claimed so far.
    auto cradle =
        std::unique_ptr<GpioCradle>(new GpioCradle(std::move(chip), pins, wiring, phases, clock));
    GpioChip& c = *cradle->chip_;
    const auto refuse = [&](unsigned offset, int err) {
        return c.name() + " line " + std::to_string(offset) + ": " + std::strerror(err) +
               (err == EBUSY ? " (another program holds it)" : "");
    };
    // All three offsets are checked before the first request, so a wrong number leaves every line
    // untouched.
    for (const unsigned offset : {pins.clock, pins.data_out, pins.data_in})
        if (offset >= c.line_count())
            return c.name() + " has no line " + std::to_string(offset) + " (it has " +
                   std::to_string(c.line_count()) + ")";
    // The bus free: clock high, data released.
    if (const int err = c.request_output(pins.clock, wiring.clock_pin_level(true)))
        return refuse(pins.clock, err);
    // Counted only after the request succeeds, and in the order clock, data out, data in, which
    // the destructor's array must match.
    ++cradle->requested_;
    if (const int err = c.request_output(pins.data_out, wiring.data_out_pin_level(true)))
        return refuse(pins.data_out, err);
    ++cradle->requested_;
    if (const int err = c.request_input(pins.data_in)) return refuse(pins.data_in, err);
    ++cradle->requested_;
    return cradle;
}

GpioCradle::~GpioCradle() {
    const std::array offsets{pins_.clock, pins_.data_out, pins_.data_in};
    // Releases in reverse order just what was claimed: if data in was refused, requested_ is 2,
    // and data out goes first, then the clock.
    for (int i = requested_ - 1; i >= 0; --i) chip_->release(offsets[static_cast<std::size_t>(i)]);
}

// Later faults are dropped until end_pass() clears this one, because the first usually explains
// the rest.
void GpioCradle::fault(unsigned offset, int err) {
    if (!fault_)
        fault_ = chip_->name() + " line " + std::to_string(offset) + ": " + std::strerror(err);
}

void GpioCradle::set(unsigned offset, bool level) {
    if (const int err = chip_->set(offset, level)) fault(offset, err);
}

// Data first while the clock is low, clock first when it falls, so that the data never moves
// while the clock is high unless a start or stop is meant.
void GpioCradle::lines(bool clock_high, bool data_high) {
    // Compared before clock() is called, since clock() updates clock_high_. From clock and data
    // high to both low, the clock falls first and then the data; from clock low with data high to
    // clock high with data low, the data moves first.
    const bool clock_moves = clock_high != clock_high_;
    if (clock_moves && !clock_high) clock(false);
    if (data_high != data_high_) set(pins_.data_out, wiring_.data_out_pin_level(data_high));
    data_high_ = data_high;
    if (clock_moves && clock_high) clock(true);
}

void GpioCradle::clock(bool high) {
    set(pins_.clock, wiring_.clock_pin_level(high));
    clock_high_ = high;
    // Read after the pin is written, so that hold() does not count the time the write took as part
    // of the half-period.
    clock_edge_us_ = clock_->now_us();
}

bool GpioCradle::sample() {
    bool level = false;
    if (const int err = chip_->get(pins_.data_in, level)) {
        fault(pins_.data_in, err);
        return true;  // as where no pager answers
    }
    return wiring_.data_in_high(level);
}

// Waits only for what is left of the half-period: with read_half_us at 50 and 20 us gone since the
// edge, it waits 30; with 50 or more gone, not at all.
void GpioCradle::hold() {
    const std::uint64_t since = clock_->now_us() - clock_edge_us_;
    if (since < phases_.read_half_us)
        clock_->wait_us(static_cast<unsigned>(phases_.read_half_us - since));
}

void GpioCradle::wait(unsigned units) { clock_->wait_us(units * phases_.unit_us); }

void GpioCradle::wait(unsigned units, const std::function<void()>& meanwhile) {
    // Marked before the work starts, so that the wait below counts from here and includes the time
    // meanwhile() takes.
    clock_->mark();
    meanwhile();
    clock_->wait_us(units * phases_.unit_us);
}

// Hands the fault over once and clears it, so the next pass starts with none.
std::optional<std::string> GpioCradle::end_pass() { return std::exchange(fault_, std::nullopt); }

// Only a pointer is kept, so the caller's clock must live as long as it is in use here. The former
// one comes back for the caller to restore.
Clock* GpioCradle::use_clock(Clock& clock) { return std::exchange(clock_, &clock); }

}  // namespace qt
