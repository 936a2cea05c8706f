#include "platform/terminal/terminal.h"

#include "platform/program_end.h"

namespace qt {

struct Terminal::Impl {};

std::optional<std::string> Terminal::unusable() { return "the terminal front end is not built yet"; }
Terminal::Terminal() = default;
Terminal::~Terminal() = default;
Presenter& Terminal::presenter() { throw ProgramEnd{1}; }
KeySource& Terminal::keys() { throw ProgramEnd{1}; }
Speaker& Terminal::speaker() { throw ProgramEnd{1}; }

}  // namespace qt
