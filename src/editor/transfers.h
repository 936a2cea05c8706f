// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, verifying and programming the pager in the cradle.
#pragma once

#include "core/system.h"

namespace qt {

void getepr(System& sys);   // read the pager into the working image
void getepr1(System& sys);  // verify the pager against the working image
void outepr(System& sys);   // program the pager from the working image

}  // namespace qt
