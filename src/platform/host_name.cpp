// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_name.h"

#include <unistd.h>

#include <array>

namespace qt {

std::string host_name() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) return "localhost";
    return name.data();
}

}  // namespace qt
