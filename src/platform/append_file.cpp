// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/whole_file.h"

namespace qt {

// Checks the name first, since merely opening a FIFO or device can have effects, then checks the
// opened descriptor, which a rename cannot swap. A missing file passes the first check and is
// created.
std::variant<AppendFile, int> AppendFile::open(const std::string& path, Access access) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return not_regular_file;
    } else if (errno != ENOENT) {
        return errno;
    }
    const int how = access == Access::read_write ? O_RDWR : O_WRONLY;
    AppendFile file(
        ::open(path.c_str(), how | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (file.fd() < 0) return errno;
    if (::fstat(file.fd(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return not_regular_file;
    // Moved into the result, which leaves -1 here, so this destructor closes nothing.
    return file;
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qt
