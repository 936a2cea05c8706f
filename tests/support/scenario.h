// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in-process: scripted keys, virtual time, a recording speaker, a temporary
// folder holding the agent password file, and the screen model to look at.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/system.h"
#include "files/records.h"
#include "platform/parallel_cradle.h"
#include "platform/platform.h"
#include "support/doubles.h"

namespace qt::test {

// A fresh folder, made the current one for the test's life.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path());
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);
// A full disk, for a child process: no file may grow past limit bytes, and a write past it
// fails (SIGXFSZ ignored). The child ends with status 2 where the limit cannot be set.
void limit_file_size(std::uint64_t limit);
void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// The agent password file used unless a test writes its own: PASSWORD2 12 34 56 and
// PASSWORD1 12 AB CD; the other bytes count up so that their carrying shows.
std::vector<std::uint8_t> default_agent_file();
// An agent password file as an agent has one: zeros but for the default file's PASSWORD2.
std::vector<std::uint8_t> agent_password_file();
inline constexpr const char* agent_password = "123456";

// The image file F4 saves right after login with the default agent file, capcode 1 as given.
std::vector<std::uint8_t> logged_in_image_file(std::uint32_t capcode1);

class Scenario {
public:
    explicit Scenario(Port* port = nullptr);
    // On a cradle opened elsewhere, in place of its own.
    explicit Scenario(Cradle& on);

    TempFolder folder;
    Console console{0x07};
    ScriptKeys keys;
    Keyboard keyboard{keys, console};
    TestClock clock;
    TestSpeaker speaker{clock};
    NoPort no_port;
    ParallelCradle cradle;  // on the port given, its bases at none until login takes them
    Platform pf;
    State st{0x7095};
    FileRecords records;  // in the test's folder
    // As the program runs: a batch of its own, its line on the bottom row.
    Batch batch{{}, false, &records};
    System sys{.st = st, .pf = pf, .records = &records, .batch = &batch, .batch_line = true};

    // Writes the agent password file (unless the test did), loads it and runs the program
    // until it ends (its exit status) or the key script runs out (-1).
    int run();
    // The login keys for the default agent file.
    Scenario& login();

    std::string text(int col, int row, int len) const;  // characters of a row stretch
    std::uint8_t attr(int col, int row) const { return console.cell(col, row).attr; }
    std::string row_text(int row) const { return text(1, row, 80); }
    // The whole screen as 25 lines of CP437 bytes.
    std::string screen() const;
};

}  // namespace qt::test
