// SPDX-License-Identifier: GPL-3.0-or-later
// Small files read and written whole, by name. A read takes regular files only, so a FIFO or a
// device can neither hang the program nor feed it without end; a write replaces its target in
// one step, so a failure or a crash leaves the old contents whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace qt {

// The fault of a read that is not an errno: the name is a FIFO, a device or a folder.
inline constexpr int not_regular_file = -1;

// At most limit bytes from the start of a regular file (limit + 1 tells a caller that needs
// an exact size whether the file is longer), or the errno of the fault.
std::variant<std::vector<std::uint8_t>, int> read_regular_file(const std::string& path,
                                                               std::size_t limit);
// The fault as a line says it: "not a regular file", or the system's text for the errno.
std::string read_fault_text(int fault);

// Puts a folder's entries on disk ("" is the current folder): what a rename, link or new file
// in it did survives a power cut. False when it cannot.
bool sync_folder(const std::string& folder);

// Whether path, its symbolic links followed, names one of files (the same file under any name;
// for one not made yet, the same name in the same folder) or a file of one of folders (one in
// it, or one of its files under another name elsewhere).
bool names_one_of(const std::string& path, std::span<const std::string> files,
                  std::span<const std::string> folders);

// Puts bytes in the file that path names. A symbolic link is followed and its target replaced;
// the new contents go to an unpredictable temporary file beside the target, which keeps the
// target's mode, is synced and renamed over it, and the folder is synced. A file with several
// hard links is rewritten in place, so that every name keeps seeing it: written over, synced,
// then cut, with the old bytes put back when a step fails (it must be readable for that).
// False when the target is not a regular file, may not be written, or a step fails; the file
// then stays as it was.
bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes);

// Puts bytes in a new file, whole or not at all, under the first of the names next_name gives
// that no file has yet: written beside it under an unpredictable name, synced, then put in
// place under the name, which never replaces a file, and the folder synced. It is linked in;
// where the file system has no hard links (FAT), renamed with RENAME_NOREPLACE; where it has
// neither, renamed after a look, which holds only while everyone adding files to that folder
// holds one lock around this call. The name taken, or none when next_name runs out or a step
// fails.
std::optional<std::string> add_file(const std::function<std::optional<std::string>()>& next_name,
                                    std::span<const std::uint8_t> bytes);

}  // namespace qt
