// SPDX-License-Identifier: GPL-3.0-or-later
// An exclusive lock of an open file, shared with other processes (flock), waited for until it is
// free or the program is asked to stop. A blocking lock would hold a thread that no signal
// reaches (the signal goes to another thread), so the wait looks again every few milliseconds.
#pragma once

namespace qt {

// True once held; false when the file cannot be locked. Ends the program (ProgramEnd) when a
// stop is requested while another process holds the lock.
bool lock_exclusive(int fd);

}  // namespace qt
