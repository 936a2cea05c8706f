// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/station.h"

#include <unistd.h>

#include <array>

namespace qt {

// The last byte stays zero, so a cut name still ends; failure gives "localhost".
std::string station_name() {
    std::array<char, 256> host{};
    if (::gethostname(host.data(), host.size() - 1) != 0) return "localhost";
    return host.data();
}

}  // namespace qt
