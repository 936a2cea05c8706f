// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working image to a file and loading it back.
#pragma once

#include "core/system.h"
#include "files/image_read.h"

namespace qt {

// The working image and its tail, as an image file holds them.
ImageFileBytes image_file_bytes(const State& st);

void wrfile(System& sys);
void refile(System& sys);

}  // namespace qt
