// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/system.h"

namespace qt {

// Items 1 to 24: number, enable, message display and message type of capcodes 1 to 6.
void capcode_help(System& sys, int id);
void capcode_edit(System& sys, int id);

// One message display choice (N, P, A, I) or message type choice (P, M) at the cursor: the
// letter is echoed in capitals and its code left in cou1; other keys sound the error tone.
void swi(System& sys);
void swp(System& sys);

}  // namespace qt
