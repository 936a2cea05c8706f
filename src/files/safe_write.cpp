#include "files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qt {

namespace {

// Opens a temporary file that did not exist before, beside name, with the given mode.
int open_temporary(const std::string& name, mode_t mode, std::string& temp) {
    for (int n = 0; n < 100; ++n) {
        temp = name + ".tmp" + std::to_string(n);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool safe_write(const std::string& name, std::span<const std::uint8_t> bytes) {
    // A file that may not be written stays as it is; a replaced file keeps its permissions.
    mode_t mode = 0666;
    struct stat old {};
    if (::stat(name.c_str(), &old) == 0) {
        if (::access(name.c_str(), W_OK) != 0) return false;
        mode = old.st_mode & 07777;
    }
    std::string temp;
    const int fd = open_temporary(name, mode, temp);
    if (fd < 0) return false;
    // On disk before the rename, so a crash cannot leave an empty file in the old one's place.
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(temp.c_str(), name.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace qt
