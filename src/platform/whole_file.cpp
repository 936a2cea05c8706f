// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace qt {

namespace {

// A descriptor closed on every way out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, for the writes whose close may report the fault.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// How many of the bytes went out before a write failed: all of them when none did.
std::size_t write_out(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    return write_out(fd, bytes) == bytes.size();
}

// Up to limit bytes from the descriptor's offset on, or the errno of the fault.
std::variant<std::vector<std::uint8_t>, int> read_up_to(int fd, std::size_t limit) {
    std::vector<std::uint8_t> bytes(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// "dir/" of "dir/name", "" of "name".
std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that path names once its symbolic links are followed; a link that goes nowhere
// names the file it would create. Too many links leave a link, which the caller refuses.
std::string follow_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::array<char, PATH_MAX> target{};
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
        std::string link(target.data(), static_cast<std::size_t>(n));
        path = link.front() == '/' ? std::move(link) : folder_of(path).append(link);
    }
    return path;
}

// A file or folder, whatever its names.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};

FileId id_of(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// Where a path leads once its symbolic links are followed: the folder and the name there, and
// the file when there is one yet.
struct Place {
    FileId folder;
    std::string name;
    std::optional<FileId> file;
    nlink_t links = 0;
};

std::optional<Place> place_of(const std::string& path) {
    const std::string target = follow_links(path);
    const std::string folder = folder_of(target);
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return std::nullopt;
    Place place{id_of(st), target.substr(folder.size()), std::nullopt};
    if (::stat(target.c_str(), &st) == 0) {
        place.file = id_of(st);
        place.links = st.st_nlink;
    } else if (errno != ENOENT) {
        return std::nullopt;
    }
    return place;
}

// One file: the same one, or for a file not made yet the same name in the same folder.
bool same_file(const Place& a, const Place& b) {
    if (a.file || b.file) return a.file == b.file;
    return a.folder == b.folder && a.name == b.name;
}

// A file of the folder, under another name elsewhere.
bool folder_holds(const std::string& folder, FileId file) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && id_of(st) == file) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The mode a new file gets, as open() would give it.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// For a file that other names share: the same file written over, and cut to its new size
// only once the new bytes are on disk. A failed write puts back the old bytes it wrote over:
// they lie inside the old size and below wherever the write stopped (a full disk, a size
// limit), so putting them back needs no new space, and the file is whole as it was.
bool rewrite_in_place(const std::string& path, const struct stat& seen,
                      std::span<const std::uint8_t> bytes) {
    Fd fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return false;
    if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) return false;
    const auto read = read_up_to(fd.get(), bytes.size());
    if (!std::holds_alternative<std::vector<std::uint8_t>>(read)) return false;
    const auto& old = std::get<std::vector<std::uint8_t>>(read);
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) return false;
    const std::size_t wrote = write_out(fd.get(), bytes);
    const auto new_size = static_cast<off_t>(bytes.size());
    const bool written = wrote == bytes.size() && ::fsync(fd.get()) == 0 &&
                         (new_size >= st.st_size ||
                          (::ftruncate(fd.get(), new_size) == 0 && ::fsync(fd.get()) == 0));
    if (written) return fd.close();
    const auto overwritten = std::span(old).first(std::min(wrote, old.size()));
    if (::lseek(fd.get(), 0, SEEK_SET) == 0 && write_all(fd.get(), overwritten) &&
        ::ftruncate(fd.get(), st.st_size) == 0)
        (void)::fsync(fd.get());
    return false;
}

// A new file of an unpredictable name beside target, holding bytes with the mode given, on
// disk; its name, or none.
std::optional<std::string> write_temporary(const std::string& target, mode_t mode,
                                           std::span<const std::uint8_t> bytes) {
    const std::string folder = folder_of(target);
    std::string temp = folder + "." + target.substr(folder.size()) + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    // mkstemp makes the file 0600 whatever the umask; the mode is set outright, where the file
    // system keeps modes at all (FAT gives every file the mount's).
    const bool moded =
        ::fchmod(fd.get(), mode) == 0 || errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP;
    const bool written =
        moded && write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close();
    if (!written) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
}

// Puts the file temp under name where no file has that name: linked, or where the file system
// has no hard links (FAT, some network shares), renamed without replacing, or where it cannot
// do that either, renamed after a look, which replaces nothing as long as whoever else adds
// files there holds the caller's lock. 0, temp then gone, or the errno (EEXIST: the name is
// taken).
int place_new(const std::string& temp, const std::string& name) {
    if (::link(temp.c_str(), name.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return std::rename(temp.c_str(), name.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, int> read_regular_file(const std::string& path,
                                                               std::size_t limit) {
    // Refused before the open, so that opening a device has no effect on it, and again after
    // it, in case the name changed in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return not_regular_file;
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return not_regular_file;
    return read_up_to(fd.get(), limit);
}

std::string read_fault_text(int fault) {
    return fault == not_regular_file ? "not a regular file" : std::strerror(fault);
}

bool sync_folder(const std::string& folder) {
    Fd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

bool names_one_of(const std::string& path, std::span<const std::string> files,
                  std::span<const std::string> folders) {
    const auto place = place_of(path);
    if (!place) return false;
    for (const std::string& file : files)
        if (const auto other = place_of(file); other && same_file(*place, *other)) return true;
    for (const std::string& folder : folders) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (place->folder == id_of(st)) return true;
        if (place->file && place->links > 1 && folder_holds(folder, *place->file)) return true;
    }
    return false;
}

bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string target = follow_links(path);
    mode_t mode = 0;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0) return false;
        if (st.st_nlink > 1) return rewrite_in_place(target, st, bytes);
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = new_file_mode();
    } else {
        return false;
    }
    // On disk before the rename, so a crash cannot leave an empty file in the old one's place.
    const auto temp = write_temporary(target, mode, bytes);
    if (!temp) return false;
    if (std::rename(temp->c_str(), target.c_str()) != 0) {
        ::unlink(temp->c_str());
        return false;
    }
    return sync_folder(folder_of(target));
}

std::optional<std::string> add_file(const std::function<std::optional<std::string>()>& next_name,
                                    std::span<const std::uint8_t> bytes) {
    std::optional<std::string> name = next_name();
    if (!name) return std::nullopt;
    const auto temp = write_temporary(*name, new_file_mode(), bytes);
    if (!temp) return std::nullopt;
    // A name taken meanwhile is passed over.
    int fault = EEXIST;
    while (name && (fault = place_new(*temp, *name)) == EEXIST) name = next_name();
    if (fault != 0) {
        ::unlink(temp->c_str());
        return std::nullopt;
    }
    return sync_folder(folder_of(*name)) ? name : std::nullopt;
}

}  // namespace qt
