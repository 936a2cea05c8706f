// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/safe_write.h"

#include <vector>

#include "core/agent_file.h"
#include "files/records.h"
#include "platform/whole_file.h"

namespace qt {

bool safe_write(const std::string& name, std::span<const std::uint8_t> bytes,
                std::span<const std::string> run_files) {
    // The agent would be locked out at the next start; over the records or the run's own
    // files a save would lose what they keep.
    std::vector<std::string> kept = {agent_file_name, log_name};
    kept.insert(kept.end(), run_files.begin(), run_files.end());
    const std::string folders[] = {backup_folder};
    return !names_one_of(name, kept, folders) && replace_file(name, bytes);
}

}  // namespace qt
