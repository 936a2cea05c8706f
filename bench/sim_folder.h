// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder for a benchmark's records and simulated pagers, current while it lives: in
// /dev/shm where there is one, so that the syncs of the log, the backups and the pager files
// cost what memory costs and the figures are the link's.
#pragma once

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/whole_file.h"

namespace qt {

class SimFolder {
public:
    SimFolder() {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        std::string name = (base / "qtprog-bench-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no folder for " + name);
        path_ = name;
        std::filesystem::current_path(path_);
    }
    ~SimFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    // The file of a simulated cradle in the folder.
    std::string pager_file(const std::string& cradle) const { return (path_ / cradle).string(); }

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
    std::filesystem::path path_;
};

// A blank pager put in the cradle whole, as a hand would: written beside it, renamed into place.
inline void put_pager_in(const std::string& file) {
    const std::array<std::uint8_t, 64> blank{};
    if (!replace_file(file, blank)) throw std::runtime_error("cannot put a pager in " + file);
}

inline void take_pager_out(const std::string& file) { std::filesystem::remove(file); }

}  // namespace qt
