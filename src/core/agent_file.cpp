// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/agent_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/whole_file.h"

namespace qt {

// Loads the agent password file into a fixed 128-byte image and tells whether another path leads
// to that same file. A load is all or nothing: the image is cleared and filled only after the read
// succeeded and gave at least 103 bytes, so a failure leaves the caller's bytes as they were.
std::optional<std::string> load_agent_file(std::array<std::uint8_t, 128>& image) {
    const std::string name = agent_file_name;
    auto read = read_regular_file(name, image.size());
    if (const int* fault = std::get_if<int>(&read))
        return name + (*fault == not_regular_file ? ": cannot read" : ": cannot open") +
               " the agent password file: " + read_fault_text(*fault);
    const auto& bytes = std::get<std::vector<std::uint8_t>>(read);
    if (bytes.size() < 103)
        return name + ": the agent password file is too short (" + std::to_string(bytes.size()) +
               " bytes; the password needs 103)";
    image.fill(0);
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return std::nullopt;
}

// Device and inode together identify a file. If either stat fails, for instance because a file
// does not exist, the answer is false.
bool is_agent_file(const std::string& path) {
    struct stat agent {};
    struct stat other {};
    return ::stat(agent_file_name, &agent) == 0 && ::stat(path.c_str(), &other) == 0 &&
           agent.st_dev == other.st_dev && agent.st_ino == other.st_ino;
}

}  // namespace qt
