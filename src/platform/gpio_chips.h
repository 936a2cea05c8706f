// SPDX-License-Identifier: GPL-3.0-or-later
// GPIO chips through libgpiod (its v1 API): opening one by name, number, path or label, and the
// chips there are. A build without libgpiod has none of them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gpio_lines.h"

namespace qt {

bool gpio_built();
std::variant<std::unique_ptr<GpioChip>, std::string> open_gpio_chip(const std::string& name);

struct GpioFound {
    std::string path;                    // /dev/gpiochipN
    std::string chip;                    // name, label and line count, where it opens
    std::optional<std::string> refused;  // why this user may not open it
};
std::vector<GpioFound> list_gpio_chips(const std::string& dev = "/dev");

}  // namespace qt
