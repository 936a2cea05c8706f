#include "platform/cradle.h"

namespace qt {

// Only the empty cradle until the port back-ends exist; the default port counts as absent.
std::variant<std::unique_ptr<Port>, std::string> open_cradle(const Options& options, Clock&) {
    if (options.cradle == "empty" || !options.cradle_named) return std::make_unique<NoPort>();
    return "cannot use cradle '" + options.cradle + "': not supported yet";
}

}  // namespace qt
