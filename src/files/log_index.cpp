// SPDX-License-Identifier: GPL-3.0-or-later
// The index over the transfer log, read on from where it last stopped.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/records.h"

namespace qt {

const ProgrammedIndex& FileRecords::brought_up_to_date() {
    const int fd = ::open(log_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return reader_.index();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return reader_.index();
    }
    // Another log under the name, or this one cut: read it all again.
    if (st.st_dev != log_dev_ || st.st_ino != log_ino_ || st.st_size < log_read_) {
        reader_.clear();
        log_dev_ = st.st_dev;
        log_ino_ = st.st_ino;
        log_read_ = 0;
    }
    if (st.st_size > log_read_) {
        std::vector<char> text(static_cast<std::size_t>(st.st_size - log_read_));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::pread(fd, text.data() + got, text.size() - got,
                                      log_read_ + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        log_read_ += static_cast<off_t>(reader_.add(std::string_view(text.data(), got)));
    }
    ::close(fd);
    return reader_.index();
}

}  // namespace qt
