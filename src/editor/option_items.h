// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/system.h"

namespace qt {

// Items 25 to 35, 37 and 38: the pager's options, its password code and its frequency.
void option_help(System& sys, int id);
void option_edit(System& sys, int id);

}  // namespace qt
