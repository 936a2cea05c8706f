#include "link/link.h"

namespace qt {

namespace {

constexpr std::uint8_t clock_low = 0x01;  // D0 = 1 holds the clock line low
constexpr std::uint8_t data_low = 0x02;   // D1 = 1 pulls the data line low
constexpr std::uint8_t status_data_low = 0x08;

constexpr std::uint8_t bus_free = 0x1C;         // data high, clock high
constexpr std::uint8_t start_hold = 0x1E;       // data low, clock high
constexpr std::uint8_t start_done = 0x1F;       // data low, clock low
constexpr std::uint8_t read_clock_low = 0xFD;   // data released, clock low
constexpr std::uint8_t read_clock_high = 0xFC;  // data released, clock high

}  // namespace

// With no port listed (base 0) nothing is driven and the data line reads high.
void Link::out(std::uint8_t value) {
    copy_ = value;
    const std::uint16_t base = sys_.st.Lpt_addr[0];
    if (base != 0) sys_.pf.port.out(base, value);
}

bool Link::data_line_high() {
    const std::uint16_t base = sys_.st.Lpt_addr[0];
    if (base == 0) return true;
    return (sys_.pf.port.in(static_cast<std::uint16_t>(base + 1)) & status_data_low) == 0;
}

void Link::wait_units(unsigned units) { sys_.pf.wait_us(units * sys_.link_delay_us); }

void Link::start(std::uint8_t address) {
    out(bus_free);
    wait_units(1);
    out(start_hold);  // data falls while the clock is high: start condition
    wait_units(1);
    out(start_done);  // clock low, data low
    wait_units(1);
    W_byte(address);
    wait_units(1);
}

void Link::startw() { start(0x4E); }
void Link::startr() { start(0x4F); }

// Each clock: 1 unit of set-up with the clock low, 1 unit high, 1 unit low.
void Link::W_byte(std::uint8_t o_data) {
    auto clock_pulse = [this] {
        out(static_cast<std::uint8_t>(copy_ & ~clock_low));  // clock high
        wait_units(1);
        out(static_cast<std::uint8_t>(copy_ | clock_low));  // clock low
        wait_units(1);
    };
    for (int bit = 7; bit >= 0; --bit) {
        const bool one = (o_data >> bit & 1) != 0;
        out(static_cast<std::uint8_t>((one ? copy_ & ~data_low : copy_ | data_low) | clock_low));
        wait_units(1);
        clock_pulse();
    }
    out(static_cast<std::uint8_t>(copy_ | data_low | clock_low));  // ninth clock, data held low
    wait_units(1);
    clock_pulse();
    // clock low, data low
}

std::uint8_t Link::R_byte() {
    std::uint8_t value = 0;
    out(read_clock_low);
    for (int i = 0; i < 8; ++i) {
        value = static_cast<std::uint8_t>(value << 1);
        out(read_clock_high);
        if (data_line_high()) value |= 1;
        out(read_clock_low);
    }
    return value;
}

void Link::stop() {
    out(start_hold);  // clock high with data low: after R_byte, the ninth clock of its byte
    wait_units(1);
    out(bus_free);  // data rises while the clock is high: stop condition, bus free
    wait_units(1);
}

}  // namespace qt
