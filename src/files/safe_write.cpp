#include "files/safe_write.h"

#include "core/agent_file.h"
#include "platform/whole_file.h"

namespace qt {

bool safe_write(const std::string& name, std::span<const std::uint8_t> bytes) {
    // The agent would be locked out at the next start.
    return !is_agent_file(name) && replace_file(name, bytes);
}

}  // namespace qt
