// The cradle named on the command line, behind the port interface.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/clock.h"
#include "platform/port.h"
#include "shell/options.h"

namespace qt {

// The port for the options' cradle, or a line that says why it cannot be used.
std::variant<std::unique_ptr<Port>, std::string> open_cradle(const Options& options, Clock& clock);

}  // namespace qt
