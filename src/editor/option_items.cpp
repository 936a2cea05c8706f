#include "editor/option_items.h"

#include "editor/items.h"

namespace qt {

// Built with the items: until then a blank help box and no edit.
void option_help(System& sys, int) { write_help(sys, {}); }
void option_edit(System&, int) {}

}  // namespace qt
