#pragma once

#include "shell/system.h"

namespace qt {

void capcode_help(System& sys, int id);
void capcode_edit(System& sys, int id);

}  // namespace qt
