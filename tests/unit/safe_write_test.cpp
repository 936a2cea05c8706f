#include "files/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/agent_file.h"
#include "platform/whole_file.h"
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
