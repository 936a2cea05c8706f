// SPDX-License-Identifier: GPL-3.0-or-later
// Expected screen pictures kept as fixtures: rows of characters and rows of attribute keys,
// readable in review. Format:
//   # comment lines anywhere
//   [legend]      one line per key: the key character, a blank, the attribute in hex
//   [characters]  one line per row between two '|'; CP437 box characters and arrows as
//                 their Unicode look-alikes; '~' marks a cell that is not compared
//   [attributes]  one line per row between two '|', a legend key per cell or '~'
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"

namespace qt::test {

struct Picture {
    std::vector<std::string> chars;       // CP437 bytes, '~' not compared
    std::vector<std::vector<int>> attrs;  // -1 not compared
};

Picture load_picture(const std::filesystem::path& file);

// The cells where the console differs from the picture laid with its first cell at col, row;
// one line each, empty when all match.
std::string picture_differences(const Console& con, const Picture& picture, int col = 1,
                                int row = 1);

}  // namespace qt::test
