// SPDX-License-Identifier: GPL-3.0-or-later
// A build without libgpiod.
#include "platform/gpio_chips.h"

namespace qt {

bool gpio_built() { return false; }

std::variant<std::unique_ptr<GpioChip>, std::string> open_gpio_chip(const std::string&) {
    return std::string("this qtprog was built without libgpiod");
}

std::vector<GpioFound> list_gpio_chips(const std::string&) { return {}; }

}  // namespace qt
