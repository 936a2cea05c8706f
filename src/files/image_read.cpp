#include "files/image_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qt {

std::variant<ImageFileBytes, ImageReadError> read_image_file(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return ImageReadError{ImageReadError::cannot_open, errno, 0};
    ImageFileBytes bytes{};
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const int err = std::ferror(file) != 0 ? errno : 0;
    (void)std::fclose(file);  // read only: nothing to lose
    if (err != 0) return ImageReadError{ImageReadError::cannot_read, err, got};
    if (got < bytes.size()) return ImageReadError{ImageReadError::too_short, 0, got};
    return bytes;
}

std::string describe(const ImageReadError& error) {
    switch (error.kind) {
        case ImageReadError::cannot_open:
            return std::string("cannot open: ") + std::strerror(error.err);
        case ImageReadError::cannot_read:
            return std::string("cannot read: ") + std::strerror(error.err);
        case ImageReadError::too_short:
            return "too short (" + std::to_string(error.got) + " bytes of " +
                   std::to_string(image_file_size) + ")";
    }
    return {};
}

}  // namespace qt
