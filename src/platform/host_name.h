// SPDX-License-Identifier: GPL-3.0-or-later
// This machine's name, as the station that claims capcodes in a shared folder.
#pragma once

#include <string>

namespace qt {

std::string host_name();

}  // namespace qt
