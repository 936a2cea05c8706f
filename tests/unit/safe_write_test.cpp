#include "files/safe_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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

}  // namespace
}  // namespace qt::test
