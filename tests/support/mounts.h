// SPDX-License-Identifier: GPL-3.0-or-later
// A real file system for one test, mounted on a fresh folder in a mount namespace of the test
// process's own, so that nothing of it shows outside the test or outlives it. A test that cannot
// have one skips with the reason.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace qt::test {

class Mount {
public:
    // A FAT file system made by mkfs.vfat on an 8 MiB file and mounted through FUSE by
    // fusefat, as a FAT USB stick shows through it: no hard links, no modes.
    static std::variant<std::unique_ptr<Mount>, std::string> fat();
    // A tmpfs with the mount options given ("size=16k").
    static std::variant<std::unique_ptr<Mount>, std::string> tmpfs(const std::string& options);

    // Leaves the folder first if the test is in it; unmounts, and waits for the FUSE daemon.
    ~Mount();
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    const std::filesystem::path& path() const { return mounted_; }

private:
    Mount() = default;
    std::filesystem::path folder_;   // the image file and the mount point
    std::filesystem::path mounted_;  // the mount point
    pid_t daemon_ = -1;              // fusefat, when FUSE serves it
};

}  // namespace qt::test
