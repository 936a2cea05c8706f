#pragma once

#include "shell/system.h"

namespace qt {

void option_help(System& sys, int id);
void option_edit(System& sys, int id);

}  // namespace qt
