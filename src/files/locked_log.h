// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer log held under an exclusive lock of it. Every instance takes the lock to start a
// new log with its header, to append a line and to take back a line cut short, and around
// whatever else must not interleave with another instance's (a backup added to backups/), so
// that two instances sharing a folder never write the header twice nor cut each other's lines.
#pragma once

#include <optional>
#include <string_view>

namespace qt {

inline constexpr const char* log_name = "qtprog-log.csv";

class LockedLog {
public:
    // The log open and locked, waiting while another instance holds it (a stop request ends
    // the wait with ProgramEnd), its header written and
    // synced when it is new. None when it cannot be: it cannot be opened or locked, it is not a
    // regular file or it is the agent password file under another name, or the header does not go.
    static std::optional<LockedLog> open();

    // A line (CRLF-ended) written and synced, starting on a line of its own: a log whose last
    // line lost its line end gets one first. A write cut short is taken back, so the log only
    // ever holds whole lines. False when the line could not be written.
    bool append(std::string_view line);

    LockedLog(LockedLog&& other) noexcept : fd_(other.fd_), line_ended_(other.line_ended_) {
        other.fd_ = -1;
    }
    LockedLog& operator=(LockedLog&&) = delete;
    LockedLog(const LockedLog&) = delete;
    LockedLog& operator=(const LockedLog&) = delete;
    // Closes the log, which lets go of the lock.
    ~LockedLog();

private:
    explicit LockedLog(int fd) : fd_(fd) {}
    int fd_;
    // What this holder wrote last ended the log's last line: no need to read it back, which
    // some FUSE file systems answer wrongly before the file is closed.
    bool line_ended_ = false;
};

}  // namespace qt
