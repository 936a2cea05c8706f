// SPDX-License-Identifier: GPL-3.0-or-later
// What show and diff share: image files read as F5 reads them, their settings printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "core/image.h"
#include "files/image_read.h"
#include "screen/settings.h"

namespace qt {

// An image file's bytes as F5 reads them, or none after a line on err naming the file and why.
std::optional<ImageFileBytes> read_image_bytes(Shell& shell, std::string_view command,
                                               const std::string& file);
// The working image of an image file, or none after a line on err naming the file and why;
// a warning on err when the file is no plausible image. A
// file that is the agent password file, or whose frequency lies in neither band, is read all
// the same after a warning on err.
std::optional<Image> read_image(Shell& shell, std::string_view command, const std::string& file);

// A warning on err when the image's frequency lies outside the band it is shown in but inside
// the other one.
void warn_of_band(Shell& shell, std::string_view command, const std::string& file,
                  const Image& image, int band);

// Every setting of an image, a line each, as show prints one file.
void print_settings(Shell& shell, const Image& image, int band);
// The settings that differ, as diff prints them; whether any do.
bool print_differences(Shell& shell, const Image& was, const Image& is, int band);

// The width that lines up the values after the longest name.
std::size_t name_width(const std::vector<Setting>& settings);

}  // namespace qt
