#include "app/shell.h"

namespace qt {

int show_command(const Args&, Shell&) { return 2; }

}  // namespace qt
