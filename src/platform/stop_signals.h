// SPDX-License-Identifier: GPL-3.0-or-later
// Stop signals for the programs that run without the screen (the shell's subcommands).
#pragma once

namespace qt {

// SIGINT, SIGTERM and SIGHUP only ask the program to stop (stop_requested) and cut short the
// read or sleep it waits in, whose loop then sees the request and ends the program normally.
void stop_on_signals();

}  // namespace qt
