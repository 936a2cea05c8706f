// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>

#include "core/agent_file.h"
#include "platform/whole_file.h"
#include "support/child.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> bytes = {1, 2, 0x0A, 0xFF};

std::vector<std::string> folder_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeWrite, ReplacesAnOldFileWholeAndLeavesNoTemporary) {
    TempFolder folder;
    write_bytes("OUT", std::vector<std::uint8_t>(300, 0x55));
    EXPECT_TRUE(safe_write("OUT", bytes));
    EXPECT_EQ(read_bytes("OUT"), bytes);
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"OUT"});
}

TEST(SafeWrite, ReplacedFileKeepsItsPermissions) {
    TempFolder folder;
    write_bytes("OUT", {1});
    fs::permissions("OUT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(safe_write("OUT", bytes));
    EXPECT_EQ(fs::status("OUT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SafeWrite, KeepsAFileThatHasTheTemporaryName) {
    TempFolder folder;
    write_bytes("OUT.tmp0", {9});
    EXPECT_TRUE(safe_write("OUT", bytes));
    EXPECT_EQ(read_bytes("OUT"), bytes);
    EXPECT_EQ(read_bytes("OUT.tmp0"), std::vector<std::uint8_t>{9});
}

TEST(SafeWrite, ReportsFailureAndLeavesTheFolderAsItWas) {
    TempFolder folder;
    fs::create_directory("DIR");
    write_bytes("DIR/keep", {7});
    EXPECT_FALSE(safe_write("missing/OUT", bytes));  // no such folder
    EXPECT_FALSE(safe_write("DIR", bytes));          // a folder is in the way
    EXPECT_TRUE(fs::is_directory("DIR"));
    EXPECT_EQ(read_bytes("DIR/keep"), std::vector<std::uint8_t>{7});
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"DIR"});
}

// The umask of a test, put back after it.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

mode_t mode_of(const char* name) {
    struct stat st {};
    EXPECT_EQ(::stat(name, &st), 0) << name;
    return st.st_mode & 07777;
}

// The umask must not narrow a replaced file's mode; a new file gets what open() would give.
TEST(SafeWrite, ReplacedFileKeepsItsModeWhateverTheUmask) {
    TempFolder folder;
    const Umask umask(022);
    for (const mode_t mode : {0664, 0666, 0600, 0640, 0755, 0620}) {
        SCOPED_TRACE(mode);
        write_bytes("OUT", {1});
        ASSERT_EQ(::chmod("OUT", mode), 0);
        EXPECT_TRUE(safe_write("OUT", bytes));
        EXPECT_EQ(mode_of("OUT"), mode);
        EXPECT_EQ(read_bytes("OUT"), bytes);
    }
    const Umask other(027);
    EXPECT_TRUE(safe_write("NEW", bytes));
    EXPECT_EQ(mode_of("NEW"), 0640u);
}

// A symbolic link stays a link and its target, wherever it lies, gets the new bytes; the
// temporary file lives in the target's folder, so the rename never crosses folders.
TEST(SafeWrite, FollowsASymbolicLinkAndReplacesItsTarget) {
    TempFolder folder;
    fs::create_directory("store");
    write_bytes("store/REAL", {9, 9});
    fs::create_symlink("store/REAL", "LINK");     // relative to the current folder
    fs::create_symlink("REAL", "store/NEAR");     // relative to its own folder
    fs::create_symlink("store/NEW", "DANGLING");  // a link to a file yet to be made
    ASSERT_EQ(::chmod("store/REAL", 0640), 0);

    EXPECT_TRUE(safe_write("LINK", bytes));
    EXPECT_TRUE(fs::is_symlink("LINK"));
    EXPECT_EQ(read_bytes("store/REAL"), bytes);
    EXPECT_EQ(mode_of("store/REAL"), 0640u);

    const std::vector<std::uint8_t> other = {7};
    EXPECT_TRUE(safe_write("store/NEAR", other));
    EXPECT_TRUE(fs::is_symlink("store/NEAR"));
    EXPECT_EQ(read_bytes("store/REAL"), other);

    EXPECT_TRUE(safe_write("DANGLING", bytes));
    EXPECT_TRUE(fs::is_symlink("DANGLING"));
    EXPECT_EQ(read_bytes("store/NEW"), bytes);

    EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{"DANGLING", "LINK", "store"}));
    EXPECT_EQ(folder_names("store"), (std::vector<std::string>{"NEAR", "NEW", "REAL"}));
}

// Every name of a hard-linked file sees the new bytes: the file is not split in two.
TEST(SafeWrite, RewritesAHardLinkedFileInPlace) {
    TempFolder folder;
    write_bytes("OUT", std::vector<std::uint8_t>(300, 0x55));
    fs::create_hard_link("OUT", "OTHER");
    EXPECT_TRUE(safe_write("OUT", bytes));
    EXPECT_EQ(read_bytes("OUT"), bytes);
    EXPECT_EQ(read_bytes("OTHER"), bytes);
    EXPECT_TRUE(fs::equivalent("OUT", "OTHER"));
    EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{"OTHER", "OUT"}));
}

std::vector<std::uint8_t> counting(std::size_t size, std::uint8_t from) {
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(from + i);
    return out;
}

// Runs check in a forked child and gives its exit status, -1 when it did not exit: what the
// child changes (a size limit, a mount) stays there.
int in_child(const std::function<int()>& check) {
    Child child(check);
    const int status = child.wait();
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a child: 0 when both names of the hard-linked file hold the bytes expected and the
// write's result was the one expected; what differs goes to stderr.
int both_names_hold(bool result, bool expected_result, const std::vector<std::uint8_t>& expected) {
    int problems = 0;
    if (result != expected_result) {
        std::cerr << "replace_file gave " << result << "\n";
        ++problems;
    }
    for (const char* name : {"OUT", "OTHER"}) {
        const auto now = read_bytes(name);
        if (now != expected) {
            std::cerr << name << " holds " << now.size() << " bytes, not the " << expected.size()
                      << " expected\n";
            ++problems;
        }
    }
    return problems == 0 ? 0 : 1;
}

// A rewrite in place that meets the file size limit leaves the file whole with its old bytes,
// also where the limit lies below the old size; one that fits is cut to its new size.
TEST(SafeWrite, HardLinkedFileStaysWholeAtTheFileSizeLimit) {
    struct Case {
        std::size_t old_size;
        rlim_t limit;
        bool fits;
    };
    const std::vector<std::uint8_t> image = counting(128, 0x80);
    for (const Case& c :
         {Case{10, 64, false}, Case{300, 64, false}, Case{10, 200, true}, Case{300, 200, true}}) {
        SCOPED_TRACE(std::to_string(c.old_size) + " bytes, limit " + std::to_string(c.limit));
        TempFolder folder;
        const std::vector<std::uint8_t> old = counting(c.old_size, 1);
        write_bytes("OUT", old);
        fs::create_hard_link("OUT", "OTHER");
        EXPECT_EQ(in_child([&] {
                      (void)std::signal(SIGXFSZ, SIG_IGN);
                      const rlimit r{c.limit, c.limit};
                      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 2;
                      return both_names_hold(replace_file("OUT", image), c.fits,
                                             c.fits ? image : old);
                  }),
                  0);
    }
}

constexpr int cannot_mount = 77;

// A rewrite in place on a full disk (a small tmpfs, mounted in a mount namespace of the child's
// own) leaves the file whole with its old bytes.
TEST(SafeWrite, HardLinkedFileStaysWholeOnAFullDisk) {
    TempFolder folder;
    const int status = in_child([] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mkdir("small", 0755) != 0 || ::mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0 ||
            ::chdir("small") != 0)
            return cannot_mount;
        const std::vector<std::uint8_t> old = counting(5000, 1);  // two pages
        write_bytes("OUT", old);
        fs::create_hard_link("OUT", "OTHER");
        const int fill = ::open("FILL", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::vector<std::uint8_t> page(4096, 0xEE);
        while (fill >= 0 && ::write(fill, page.data(), page.size()) > 0) {
        }
        ::close(fill);
        // Three pages: more than the old file's two, which a cut first would have freed.
        return both_names_hold(replace_file("OUT", counting(9000, 0x80)), false, old);
    });
    if (status == cannot_mount) GTEST_SKIP() << "cannot mount a small tmpfs in a mount namespace";
    EXPECT_EQ(status, 0);
}

// Leftovers of earlier runs, under any name a guess would give, neither block a save nor
// are touched by it.
TEST(SafeWrite, StaleTemporariesDoNotBlockASave) {
    TempFolder folder;
    write_bytes("VICTIM", {3});
    for (int n = 0; n < 100; ++n) write_bytes("OUT.tmp" + std::to_string(n), {9});
    fs::create_symlink("VICTIM", "OUT.tmp");
    EXPECT_TRUE(safe_write("OUT", bytes));
    EXPECT_EQ(read_bytes("OUT"), bytes);
    EXPECT_EQ(read_bytes("VICTIM"), std::vector<std::uint8_t>{3});
    EXPECT_EQ(folder_names(folder.path()).size(), 103u);
}

// The agent would be locked out at the next start: no name of it may be written.
TEST(SafeWrite, NeverWritesTheAgentPasswordFile) {
    TempFolder folder;
    const auto agent = default_agent_file();
    write_bytes(agent_file_name, agent);
    fs::create_directory("sub");
    fs::create_symlink(agent_file_name, "SOFT");
    fs::create_symlink("../QT315P2.DAT", "sub/UP");
    fs::create_hard_link(agent_file_name, "HARD");
    for (const char* name : {"QT315P2.DAT", "./QT315P2.DAT", "SOFT", "sub/UP", "HARD"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(safe_write(name, bytes));
        EXPECT_EQ(read_bytes(agent_file_name), agent);
    }
    EXPECT_EQ(folder_names(folder.path()),
              (std::vector<std::string>{"HARD", "QT315P2.DAT", "SOFT", "sub"}));
}

// A FIFO or a device in the way is left as it is, and the save fails.
TEST(SafeWrite, RefusesATargetThatIsNoRegularFile) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
    fs::create_symlink("/dev/null", "NULL");
    EXPECT_FALSE(safe_write("PIPE", bytes));
    EXPECT_FALSE(safe_write("NULL", bytes));
    EXPECT_TRUE(fs::is_fifo("PIPE"));
    EXPECT_TRUE(fs::is_symlink("NULL"));
    EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{"NULL", "PIPE"}));
}

}  // namespace
}  // namespace qt::test

namespace qt::test {
namespace {

// A new file under the first free name: taken names are passed over and kept as they were,
// nothing else is left behind, and running out of names adds nothing.
TEST(AddFile, TakesTheFirstFreeNameAndReplacesNone) {
    TempFolder folder;
    write_bytes("1", {9});
    write_bytes("2", {9});
    int next = 1;
    const auto names = [&next]() -> std::optional<std::string> {
        if (next > 3) return std::nullopt;
        return std::to_string(next++);
    };
    EXPECT_EQ(add_file(names, bytes), "3");
    EXPECT_EQ(read_bytes("3"), bytes);
    EXPECT_EQ(read_bytes("1"), std::vector<std::uint8_t>{9});
    EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(add_file(names, bytes), std::nullopt);
    EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace qt::test
