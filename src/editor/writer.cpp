#include "editor/writer.h"

#include "editor/items.h"

namespace qt {

// Built with the items: until then a blank help box and no edit.
void writer_help(System& sys, int) { write_help(sys, {}); }
void writer_edit(System&, int) {}

}  // namespace qt
