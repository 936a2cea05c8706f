#include "editor/capcode_items.h"

#include "editor/items.h"

namespace qt {

// Built with the items: until then a blank help box and no edit.
void capcode_help(System& sys, int) { write_help(sys, {}); }
void capcode_edit(System&, int) {}

}  // namespace qt
