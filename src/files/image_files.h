// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working image to a file and loading it back.
#pragma once

#include "core/system.h"

namespace qt {

void wrfile(System& sys);
void refile(System& sys);

}  // namespace qt
