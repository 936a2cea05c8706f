// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace qt::test {

namespace fs = std::filesystem;

namespace {

// Mounts made from here on are the process's own. Once per process.
std::string own_mount_namespace() {
    // The lambda runs on the first call only. Later calls get the same answer, empty for success,
    // so a failure is not tried again.
    static const std::string why = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        // The new namespace copies the mounts with their propagation, so under a shared root a
        // mount made here would still spread to the parent namespace. MS_REC takes in the mounts
        // below "/" too.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    return why;
}

fs::path fresh_folder() {
    std::random_device rd;
    for (;;) {
        fs::path path = fs::temp_directory_path() / ("qtprog-mount-" + std::to_string(rd()));
        // False means that the name was taken, so another number is drawn; other failures throw.
        if (fs::create_directory(path)) return path;
    }
}

// A program started with its output gone; it dies with this process. Its pid, or -1.
pid_t start(const std::vector<std::string>& words) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers borrow from words, which the child keeps in its own copy of memory until execvp
    // replaces the process.
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    // Reached only when execvp fails. _Exit skips the exit handlers and buffered output that the
    // child inherited from the test process.
    std::_Exit(127);
}

// Its exit status, 127 when it could not be started.
int run(const std::vector<std::string>& words) {
    const pid_t child = start(words);
    int status = 0;
    // A failed fork, a failed wait and a death by signal all give -1, which no exit status (0 to
    // 255) can be mistaken for.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool is_mounted(const fs::path& point) {
    struct stat inner {};
    struct stat outer {};
    // The root of a mounted file system has another device number than the folder holding it. A
    // failed stat counts as not mounted.
    return ::stat(point.c_str(), &inner) == 0 && ::stat(point.parent_path().c_str(), &outer) == 0 &&
           inner.st_dev != outer.st_dev;
}

}  // namespace

std::variant<std::unique_ptr<Mount>, std::string> Mount::fat() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return std::string("no /dev/fuse to use: ") + std::strerror(errno);
    if (auto why = own_mount_namespace(); !why.empty()) return why;
    // From here on each early return destroys m, and ~Mount clears away what has been made so far.
    std::unique_ptr<Mount> m(new Mount);
    m->folder_ = fresh_folder();
    m->mounted_ = m->folder_ / "stick";
    fs::create_directory(m->mounted_);
    const std::string image = (m->folder_ / "fat.img").string();
    {
        const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::ftruncate(fd, 8 << 20) != 0) return std::string("no image file");
        ::close(fd);
    }
    const int made = run({"mkfs.vfat", image});
    if (made == 127) return std::string("mkfs.vfat not found (dosfstools)");
    if (made != 0) return "mkfs.vfat failed: status " + std::to_string(made);
    // With -f the program stays in the foreground, so the pid kept here is the daemon itself,
    // which the loop below can poll and the destructor can end.
    m->daemon_ = start({"fusefat", "-f", "-o", "rw+", image, m->mounted_.string()});
    for (int tries = 0; tries < 10000 && !is_mounted(m->mounted_); ++tries) {
        int status = 0;
        if (::waitpid(m->daemon_, &status, WNOHANG) == m->daemon_) {
            // waitpid has already reaped the child, so its pid may go to another process; -1 keeps
            // the destructor from signalling that one.
            m->daemon_ = -1;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                return std::string("fusefat not found");
            return std::string("fusefat could not mount the image");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!is_mounted(m->mounted_)) return std::string("fusefat did not mount the image in 10 s");
    return m;
}

std::variant<std::unique_ptr<Mount>, std::string> Mount::tmpfs(const std::string& options) {
    if (auto why = own_mount_namespace(); !why.empty()) return why;
    std::unique_ptr<Mount> m(new Mount);
    m->folder_ = fresh_folder();
    m->mounted_ = m->folder_ / "tmpfs";
    fs::create_directory(m->mounted_);
    if (::mount("tmpfs", m->mounted_.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return m;
}

Mount::~Mount() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    // A working folder inside the mount would keep it busy and make the plain unmount fail.
    if (!ec && here.string().starts_with(mounted_.string())) fs::current_path(folder_, ec);
    // MNT_DETACH is the fallback for a mount still in use: it leaves the folder tree at once and
    // is released when its last user is gone.
    if (is_mounted(mounted_) && ::umount2(mounted_.c_str(), 0) != 0)
        ::umount2(mounted_.c_str(), MNT_DETACH);
    if (daemon_ > 0) {
        int status = 0;
        ::kill(daemon_, SIGTERM);  // gone already once unmounted, as a rule
        ::waitpid(daemon_, &status, 0);
    }
    // Comes after the unmount, so that the removal works on the bare mount point. The error code
    // keeps the destructor from throwing.
    fs::remove_all(folder_, ec);
}

}  // namespace qt::test
