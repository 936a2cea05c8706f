#include "sim/cradle_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace qt::sim {

namespace fs = std::filesystem;

bool save_pager_file(const std::string& path, const Memory& memory) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(memory.data()),
                  static_cast<std::streamsize>(memory.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

std::variant<std::unique_ptr<Pager>, std::string> open_pager_file(const std::string& path,
                                                                  Clock& clock, unsigned unit_us) {
    Memory memory{};
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        if (!in.eof() && !in) return "cannot read the pager file " + path;
        if (bytes.size() != memory.size())
            return path + " is not a pager file: it holds " + std::to_string(bytes.size()) +
                   " bytes, not 64";
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(memory.data()));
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
