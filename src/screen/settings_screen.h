// SPDX-License-Identifier: GPL-3.0-or-later
// The settings screen: every setting of the working image, drawn anew on every pass.
#pragma once

#include "core/system.h"

namespace qt {

void disp_menu(System& sys);
// The frame around the whole settings screen.
void draw_outer_frame(System& sys);

}  // namespace qt
