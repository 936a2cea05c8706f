// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gpio_model.h"

#include <cerrno>

namespace qt::test {

int GpioModel::request(unsigned offset, GpioModelLines::Use use) {
    if (offset >= count_) return EINVAL;
    if (offset == lines_.busy_line || lines_.requested.contains(offset)) return EBUSY;
    lines_.requested[offset] = use;
    ++lines_.requests;
    return 0;
}

int GpioModel::request_output(unsigned offset, bool level) {
    if (const int err = request(offset, GpioModelLines::Use::output)) return err;
    lines_.levels[offset] = level;
    drive();
    return 0;
}

int GpioModel::request_input(unsigned offset) {
    return request(offset, GpioModelLines::Use::input);
}

int GpioModel::set(unsigned offset, bool level) {
    const auto line = lines_.requested.find(offset);
    if (line == lines_.requested.end() || line->second != GpioModelLines::Use::output)
        return EPERM;
    if (lines_.fail_after_sets >= 0 && lines_.sets >= lines_.fail_after_sets) return EIO;
    ++lines_.sets;
    lines_.levels[offset] = level;
    drive();
    return 0;
}

int GpioModel::get(unsigned offset, bool& level) {
    const auto line = lines_.requested.find(offset);
    if (line == lines_.requested.end() || line->second != GpioModelLines::Use::input) return EPERM;
    ++lines_.gets;
    const std::uint16_t base = far_side_.bios_bases()[0];
    const bool line_low = (far_side_.in(static_cast<std::uint16_t>(base + 1)) & 0x08) != 0;
    level = line_low == wiring_.data_in_inverted;
    return 0;
}

void GpioModel::release(unsigned offset) {
    if (lines_.requested.erase(offset) != 0) ++lines_.releases;
    lines_.levels.erase(offset);
}

// The far side sees a line only once both outputs are requested.
void GpioModel::drive() {
    const auto clock = lines_.levels.find(pins_.clock);
    const auto data = lines_.levels.find(pins_.data_out);
    if (clock == lines_.levels.end() || data == lines_.levels.end()) return;
    const bool clock_high = clock->second != wiring_.clock_inverted;
    const bool data_high = data->second != wiring_.data_out_inverted;
    far_side_.out(far_side_.bios_bases()[0],
                  static_cast<std::uint8_t>(0x1C | (clock_high ? 0 : 0x01) | (data_high ? 0 : 0x02)));
}

}  // namespace qt::test
