// The simulated cradle as the command line names it: a pager whose 64 bytes live in a file,
// or a cradle with no pager in it.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "sim/pager.h"

namespace qt::sim {

// A missing file is a blank pager (all zero). The file is rewritten, atomically, at the end of
// each pass that stored data and when the pager goes; a pager whose file cannot be written
// counts as taken out of the cradle, so the programming's read-back reports the failure.
std::variant<std::unique_ptr<Pager>, std::string> open_pager_file(const std::string& path,
                                                                  Clock& clock, unsigned unit_us);
std::unique_ptr<Pager> empty_cradle(Clock& clock, unsigned unit_us);

bool save_pager_file(const std::string& path, const Memory& memory);

}  // namespace qt::sim
