// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/locked_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/agent_file.h"
#include "platform/append_file.h"
#include "platform/file_lock.h"
#include "platform/whole_file.h"

namespace qt {

namespace {

constexpr std::string_view header =
    "time,operation,outcome,capcode 1,capcode 1 enable,capcode 2,capcode 2 enable,"
    "capcode 3,capcode 3 enable,capcode 4,capcode 4 enable,capcode 5,capcode 5 enable,"
    "capcode 6,capcode 6 enable,frequency,baud rate,agent code,backup,list row,label,station,"
    "cradle,group,claim\r\n";

// What the log must get before a line so that the line starts on one of its own: nothing, the
// LF of a CRLF cut after its CR, or a whole CRLF. None when the log cannot be read.
std::optional<std::string_view> line_start(int fd, off_t size) {
    if (size == 0) return "";
    char last = 0;
    ssize_t n = -1;
    do {
        n = ::pread(fd, &last, 1, size - 1);
    } while (n < 0 && errno == EINTR);
    if (n != 1) return std::nullopt;
    if (last == '\n') return "";
    return last == '\r' ? "\n" : "\r\n";
}

// Text written with one write and synced; a write cut short is taken back to size, the log's
// size before it, which the lock keeps any other instance from changing meanwhile.
bool write_whole(int fd, off_t size, const std::string& text) {
    ssize_t n = -1;
    do {
        n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0) return true;
    if (n > 0 && ::ftruncate(fd, size) == 0) ::fsync(fd);
    return false;
}

}  // namespace

std::optional<LockedLog> LockedLog::open() {
    auto opened = AppendFile::open(log_name, AppendFile::Access::read_write);
    auto* file = std::get_if<AppendFile>(&opened);
    if (file == nullptr || is_agent_file(log_name) || !lock_exclusive(file->fd())) return std::nullopt;
    LockedLog log(file->release());
    struct stat st {};
    if (::fstat(log.fd_, &st) != 0) return std::nullopt;
    if (st.st_size == 0) {
        if (!write_whole(log.fd_, 0, std::string(header)) || !sync_folder("")) return std::nullopt;
        log.line_ended_ = true;
    }
    return log;
}

LockedLog::~LockedLog() {
    if (fd_ >= 0) ::close(fd_);
}

bool LockedLog::append(std::string_view line) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    const auto start =
        line_ended_ ? std::optional<std::string_view>("") : line_start(fd_, st.st_size);
    line_ended_ = start && write_whole(fd_, st.st_size, std::string(*start).append(line));
    return line_ended_;
}

}  // namespace qt
