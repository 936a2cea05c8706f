// The cradle named on the command line, behind the port interface.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/clock.h"
#include "platform/port.h"

namespace qt {

// The port for a cradle named as on the command line, or a line that says why it cannot be used.
// An absent device that was not named is no port; a log path wraps the port in a port log.
std::variant<std::unique_ptr<Port>, std::string> open_cradle(const std::string& device, bool named,
                                                             unsigned delay_us,
                                                             const std::string& log_path,
                                                             Clock& clock);

// When the default port was absent and a transfer tried to reach a pager: the line that says
// why none could be reached, for after the screen is gone.
std::optional<std::string> unreached(Port& cradle);

}  // namespace qt
