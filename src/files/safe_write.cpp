#include "files/safe_write.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qt {

namespace {

// Opens a temporary file that did not exist before, in the folder of name; "x" keeps an
// existing file of the same name from being taken over.
std::FILE* open_temporary(const std::string& name, std::string& temp) {
    for (int n = 0; n < 100; ++n) {
        temp = name + ".tmp" + std::to_string(n);
        if (std::FILE* file = std::fopen(temp.c_str(), "wbx")) return file;
        std::error_code ec;
        if (!std::filesystem::exists(temp, ec)) return nullptr;  // the folder refuses it
    }
    return nullptr;
}

}  // namespace

bool safe_write(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::string temp;
    std::FILE* file = open_temporary(name, temp);
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (written && closed) std::filesystem::rename(temp, name, ec);
    if (!written || !closed || ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace qt
