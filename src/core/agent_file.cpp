#include "core/agent_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qt {

std::optional<std::string> load_agent_file(std::array<std::uint8_t, 128>& image) {
    const std::string name = agent_file_name;
    std::ifstream file(name, std::ios::binary);
    if (!file) return name + ": cannot open the agent password file: " + std::strerror(errno);
    image.fill(0);
    file.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (file.bad()) return name + ": cannot read the agent password file";
    const auto got = file.gcount();
    if (got < 103)
        return name + ": the agent password file is too short (" + std::to_string(got) +
               " bytes; the password needs 103)";
    return std::nullopt;
}

}  // namespace qt
