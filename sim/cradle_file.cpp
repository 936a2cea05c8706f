#include "sim/cradle_file.h"

#include <cerrno>

#include "platform/whole_file.h"

namespace qt::sim {

bool save_pager_file(const std::string& path, const Memory& memory) {
    return replace_file(path, memory);
}

std::variant<std::unique_ptr<Pager>, std::string> open_pager_file(const std::string& path,
                                                                  Clock& clock, unsigned unit_us) {
    Memory memory{};
    // One byte past the memory's size tells a longer file from a whole one.
    auto read = read_regular_file(path, memory.size() + 1);
    if (const int* fault = std::get_if<int>(&read)) {
        if (*fault != ENOENT)
            return "cannot read the pager file " + path + ": " + read_fault_text(*fault);
    } else {
        const auto& bytes = std::get<std::vector<std::uint8_t>>(read);
        if (bytes.size() != memory.size())
            return path + " is not a pager file: it holds " +
                   (bytes.size() > memory.size() ? "more than 64" : std::to_string(bytes.size())) +
                   " bytes, not 64";
        std::copy(bytes.begin(), bytes.end(), memory.begin());
    }
    auto pager = std::make_unique<Pager>(clock, unit_us, memory);
    Pager* p = pager.get();
    pager->on_save = [path, p](const Memory& m) {
        if (!save_pager_file(path, m)) p->remove();
    };
    return pager;
}

std::unique_ptr<Pager> empty_cradle(Clock& clock, unsigned unit_us) {
    auto pager = std::make_unique<Pager>(clock, unit_us);
    pager->remove();
    return pager;
}

}  // namespace qt::sim
