// SPDX-License-Identifier: GPL-3.0-or-later
// A file that lines are appended to, such as a log: a regular file only, so that a FIFO can
// neither hang the program nor a terminal show its lines over the screen.
#pragma once

#include <string>
#include <variant>

namespace qt {

class AppendFile {
public:
    enum class Access { write, read_write };
    // Created (0666 less the umask) when missing. Refused untouched before the open when the
    // name is not a regular file, and after the open, which never blocks, in case the name
    // changed in between. The fault: an errno, or not_regular_file (platform/whole_file.h).
    static std::variant<AppendFile, int> open(const std::string& path, Access access);

    AppendFile(AppendFile&& other) noexcept : fd_(other.release()) {}
    AppendFile& operator=(AppendFile&&) = delete;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    int fd() const { return fd_; }
    // The descriptor, handed to whatever closes it from now on.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    explicit AppendFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace qt
