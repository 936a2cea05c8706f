// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/system.h"

namespace qt {

void writer_help(System& sys, int id);
void writer_edit(System& sys, int id);

}  // namespace qt
