// Every way out of the program unwinds to main (or to a test) with this, so that the
// terminal, the port and the files are put right by their owners on the way.
#pragma once

namespace qt {

struct ProgramEnd {
    int status;
};

[[noreturn]] inline void end_program(int status) { throw ProgramEnd{status}; }

}  // namespace qt
