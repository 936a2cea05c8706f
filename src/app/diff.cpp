#include "app/shell.h"

namespace qt {

int diff_command(const Args&, Shell&) { return 2; }

}  // namespace qt
