// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/cradle_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/whole_file.h"

namespace qt::sim {

namespace {

// What one stat shows of the file; any change is another file, or the same one rewritten.
struct Stamp {
    int fault = 0;  // the stat's errno; 0 when it saw something
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    off_t size = 0;
    std::int64_t mtime_s = 0, mtime_ns = 0, ctime_s = 0, ctime_ns = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stamp_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {.fault = errno};
    return {0,
            st.st_dev,
            st.st_ino,
            st.st_mode,
            st.st_size,
            st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec};
}

// The pager memory a file holds, or why it holds none.
std::variant<Memory, std::string> read_pager(const std::string& path) {
    Memory memory{};
    // One byte past the memory's size tells a longer file from a whole one.
    auto read = read_regular_file(path, memory.size() + 1);
    if (const int* fault = std::get_if<int>(&read))
        return "cannot read the pager file " + path + ": " + read_fault_text(*fault);
    const auto& bytes = std::get<std::vector<std::uint8_t>>(read);
    if (bytes.size() != memory.size())
        return path + " is not a pager file: it holds " +
               (bytes.size() > memory.size() ? "more than 64" : std::to_string(bytes.size())) +
               " bytes, not 64";
    std::copy(bytes.begin(), bytes.end(), memory.begin());
    return memory;
}

// The file as the pager last left it, which both of its hooks share. No stamp: read it again.
struct Seen {
    std::string path;
    std::optional<Stamp> stamp;
};

}  // namespace

bool save_pager_file(const std::string& path, const Memory& memory) {
    return replace_file(path, memory);
}

std::variant<std::unique_ptr<Pager>, std::string> open_pager_file(const std::string& path,
                                                                  Clock& clock, unsigned unit_us,
                                                                  unsigned read_half_us) {
    auto seen = std::make_shared<Seen>(Seen{path, stamp_of(path)});
    // An empty file is a cradle waiting for its pager, as a file emptied during a run is.
    const bool waiting =
        seen->stamp->fault == 0 && S_ISREG(seen->stamp->mode) && seen->stamp->size == 0;
    Memory memory{};
    if (seen->stamp->fault != ENOENT && !waiting) {
        auto read = read_pager(path);
        if (const auto* why = std::get_if<std::string>(&read)) return *why;
        memory = std::get<Memory>(read);
    }
    auto pager = std::make_unique<Pager>(clock, unit_us, memory, read_half_us);
    Pager* p = pager.get();
    if (waiting) pager->remove();
    pager->on_pass_start = [seen, p] {
        const Stamp now = stamp_of(seen->path);
        if (seen->stamp == now) return;
        seen->stamp = now;
        const auto read = now.fault == 0 ? read_pager(seen->path) : std::string();
        if (const Memory* m = std::get_if<Memory>(&read))
            p->put_in(*m);
        else
            p->remove();
    };
    pager->on_save = [seen, p](const Memory& m) {
        if (stamp_of(seen->path) != seen->stamp) return;  // taken out or swapped meanwhile
        if (!save_pager_file(seen->path, m)) {
            p->remove();
            return;
        }
        // What this write left, so that the next pass does not take it for another pager;
        // unless something else is there already.
        const Stamp after = stamp_of(seen->path);
        const auto read = read_pager(seen->path);
        const Memory* kept = std::get_if<Memory>(&read);
        seen->stamp = kept != nullptr && *kept == m ? std::optional(after) : std::nullopt;
    };
    return pager;
}

std::unique_ptr<Pager> empty_cradle(Clock& clock, unsigned unit_us, unsigned read_half_us) {
    auto pager = std::make_unique<Pager>(clock, unit_us, Memory{}, read_half_us);
    pager->remove();
    return pager;
}

}  // namespace qt::sim
