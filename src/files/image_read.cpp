// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/image_read.h"

#include <algorithm>

#include "platform/whole_file.h"

namespace qt {

// Anything but a regular file (a FIFO, a terminal, a device) counts as no file at all.
std::variant<ImageFileBytes, ImageReadError> read_image_file(const std::string& name) {
    // The size caps the read, so a longer file is accepted and its excess ignored.
    const auto read = read_regular_file(name, image_file_size);
    if (const int* fault = std::get_if<int>(&read)) {
        // Only not_regular_file becomes cannot_read; every other fault code is reported as
        // cannot_open, with the code kept in err for describe.
        const auto kind =
            *fault == not_regular_file ? ImageReadError::cannot_read : ImageReadError::cannot_open;
        return ImageReadError{kind, *fault, 0};
    }
    const auto& got = std::get<std::vector<std::uint8_t>>(read);
    // A file of 40 bytes stops here with got at 40, one of 128 passes; the copy below relies on at
    // least 128 being there.
    if (got.size() < image_file_size)
        return ImageReadError{ImageReadError::too_short, 0, got.size()};
    ImageFileBytes bytes{};
    std::copy_n(got.begin(), image_file_size, bytes.begin());
    return bytes;
}

std::string describe(const ImageReadError& error) {
    switch (error.kind) {
        case ImageReadError::cannot_open: return "cannot open: " + read_fault_text(error.err);
        case ImageReadError::cannot_read: return "cannot read: " + read_fault_text(error.err);
        case ImageReadError::too_short:
            return "too short (" + std::to_string(error.got) + " bytes of " +
                   std::to_string(image_file_size) + ")";
    }
    // Reached only if kind holds no listed value; without a default case, compilers can warn about
    // a new kind left unhandled.
    return {};
}

}  // namespace qt
