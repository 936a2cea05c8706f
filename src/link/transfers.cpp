#include "link/transfers.h"

#include "editor/grid.h"

namespace qt {

// Built with the link: until then the keys are refused.
void getepr(System& sys) { error_response(sys); }
void getepr1(System& sys) { error_response(sys); }
void outepr(System& sys) { error_response(sys); }

}  // namespace qt
