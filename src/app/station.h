// SPDX-License-Identifier: GPL-3.0-or-later
// The name a station goes by in a shared pool: the machine's host name unless --station says.
#pragma once

#include <string>

namespace qt {

std::string station_name();

}  // namespace qt
