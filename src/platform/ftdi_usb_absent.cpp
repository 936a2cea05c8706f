// SPDX-License-Identifier: GPL-3.0-or-later
// A build without libftdi1.
#include "platform/ftdi_usb.h"

namespace qt {

// Stands in for the libftdi1 functions: ftdi_built() tells callers there is no support, and
// opening or listing returns a message saying so.
bool ftdi_built() { return false; }

std::variant<std::unique_ptr<SyncBitBang>, std::string> open_ftdi(const FtdiName&) {
    return std::string("this qtprog was built without libftdi1");
}

std::variant<std::vector<FtdiFound>, std::string> list_ftdi() {
    return std::string("this qtprog was built without libftdi1");
}

}  // namespace qt
