// SPDX-License-Identifier: GPL-3.0-or-later
// Every way out of the program unwinds to main (or to a test) with this, so that the
// terminal, the port and the files are put right by their owners on the way.
#pragma once

namespace qt {

class ProgramEnd {
public:
    explicit ProgramEnd(int code) : status(code) { ++in_flight_; }
    ProgramEnd(const ProgramEnd& other) : status(other.status) { ++in_flight_; }
    ProgramEnd& operator=(const ProgramEnd&) = default;
    ~ProgramEnd() { --in_flight_; }

    // Whether one is on its way out of this thread: a destructor that runs meanwhile knows
    // the program is ending, and not failing.
    static bool unwinding() { return in_flight_ > 0; }

    int status;

private:
    static inline thread_local int in_flight_ = 0;
};

[[noreturn]] inline void end_program(int status) { throw ProgramEnd(status); }

}  // namespace qt
