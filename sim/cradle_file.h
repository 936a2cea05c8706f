// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated cradle as the command line names it: a pager whose 64 bytes live in a file,
// or a cradle with no pager in it.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "sim/pager.h"

namespace qt::sim {

// The file is the pager in the cradle. A missing file at the start is a blank pager (all
// zero). At the start of each pass (see Pager) one stat tells whether the file changed since
// the pager last read or wrote it (device, inode, size, modification or change time); if it
// did, another pager is in the cradle: the file's 64 bytes, or none at all while the file is
// missing, is no regular file of 64 bytes or cannot be read (an empty cradle, never an error
// once running). The memory is written back, atomically, at the end of each pass that stored
// data and when the pager goes, unless the file changed during the pass: the memory of a
// pager taken out or swapped away never lands on a file. A pager whose file cannot be written
// counts as taken out, so the programming's read-back reports the failure.
// unit_us and read_half_us are the pager's shortest phases (see Pager).
std::variant<std::unique_ptr<Pager>, std::string> open_pager_file(const std::string& path,
                                                                  Clock& clock, unsigned unit_us,
                                                                  unsigned read_half_us = 0);
std::unique_ptr<Pager> empty_cradle(Clock& clock, unsigned unit_us, unsigned read_half_us = 0);

bool save_pager_file(const std::string& path, const Memory& memory);

}  // namespace qt::sim
