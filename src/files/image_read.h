// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an image file whole: the one judgement of what F5 loads and what it refuses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace qt {

inline constexpr std::size_t image_file_size = 128;  // the image, then the file tail
using ImageFileBytes = std::array<std::uint8_t, image_file_size>;

struct ImageReadError {
    enum Kind { cannot_open, cannot_read, too_short } kind;
    int err;          // errno of a failed open or read, or not_regular_file
    std::size_t got;  // bytes of a file too short
};

// The first 128 bytes of the file; a longer file is read as far as that.
std::variant<ImageFileBytes, ImageReadError> read_image_file(const std::string& name);

// "cannot open: No such file or directory", "too short (40 bytes of 128)".
std::string describe(const ImageReadError& error);

}  // namespace qt
