// SPDX-License-Identifier: GPL-3.0-or-later
// FTDI chips on USB through libftdi1: the name a cradle gives one, opening it for synchronous
// bit-bang, and the adapters attached. A build without libftdi1 has none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/sync_bitbang.h"

namespace qt {

// "[VID:PID[:SERIAL|:INDEX]]", hexadecimal ids; an all-digit last part is the index among the
// chips of that id (0 first), anything else the serial number. No id: the first FT232H,
// FT2232H or FT232R found, in that order.
struct FtdiName {
    std::optional<std::uint16_t> vid, pid;
    std::string serial;
    unsigned index = 0;
};
std::variant<FtdiName, std::string> parse_ftdi_name(const std::string& name);

bool ftdi_built();
std::variant<std::unique_ptr<SyncBitBang>, std::string> open_ftdi(const FtdiName& name);

struct FtdiFound {
    std::string where;  // "bus 1 device 7, 0403:6014"
    std::string chip;   // its description and serial, where this user may read them
    std::optional<std::string> refused;  // why this user may not open it
};
// The adapters attached, or why the USB bus cannot be looked at.
std::variant<std::vector<FtdiFound>, std::string> list_ftdi();

}  // namespace qt
