// SPDX-License-Identifier: GPL-3.0-or-later
// The back-ends on a USB bit-bang adapter and on GPIO lines, for the back-end table.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "app/cradle_backends.h"
#include "platform/ftdi_usb.h"
#include "platform/gpio_chips.h"
#include "platform/pin_wiring.h"

namespace qt {

OpenedCradle open_ftdi_cradle(const CradleRequest& request);
OpenedCradle open_gpio_cradle(const CradleRequest& request);
std::optional<std::string> ftdi_identity(const std::string& name);
std::optional<std::string> gpio_identity(const std::string& name);

// The wiring row a --wiring value names, or why there is none.
std::variant<PinWiring, std::string> wiring_named(const std::string& name);

}  // namespace qt
