#include "files/image_files.h"

#include "editor/grid.h"

namespace qt {

// Built with the image files: until then the keys are refused.
void wrfile(System& sys) { error_response(sys); }
void refile(System& sys) { error_response(sys); }

}  // namespace qt
