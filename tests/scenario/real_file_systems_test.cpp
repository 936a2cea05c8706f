// SPDX-License-Identifier: GPL-3.0-or-later
// The program in folders on real file systems other than the one the tests run on: a FAT stick,
// where agents keep their files (no hard links, no modes), and a disk that is full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "core/agent_file.h"
#include "core/image.h"
#include "files/records.h"
#include "get/lines.h"
#include "support/cradle_slot.h"
#include "support/mounts.h"
#include "support/record_log.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> transferred(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    for (std::size_t n = 0; n < 64; ++n)
        if (n % 8 < 6) out.push_back(bytes[n]);
    return out;
}

std::vector<std::uint8_t> transferred(const sim::Memory& m) {
    return transferred(std::vector<std::uint8_t>(m.begin(), m.end()));
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A whole program run in the mounted folder, with a pager in the cradle.
class OnMount : public ::testing::Test {
protected:
    void mount(std::variant<std::unique_ptr<Mount>, std::string> made) {
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << *why;
        mount_ = std::move(std::get<std::unique_ptr<Mount>>(made));
        fs::current_path(mount_->path());
        slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, customers_pager());
    }

    // A blank pager holding settings of another capcode, as this program would have written
    // them, so that a restore puts back every byte.
    static sim::Memory customers_pager() {
        Image image = State(0x7095).old_12;
        capcode_set(image, 1, 424242);
        sim::Memory m{};
        for (std::size_t n = 0; n < m.size(); ++n) m[n] = n % 8 < 6 ? image[n] : 0;
        m[58] = 0;
        return m;
    }

    Slot slot;
    Scenario s{&slot};

private:
    std::unique_ptr<Mount> mount_;  // unmounted before the scenario's folder goes
};

class FatStick : public OnMount {
protected:
    void SetUp() override { mount(Mount::fat()); }
};

// A programming keeps its backup and its lines, F4 saves, and F5 of the backup then SPACE puts
// the pager back as it was; nothing but whole files is left.
TEST_F(FatStick, ProgramSaveAndRestoreFromABackup) {
    const sim::Memory original = slot.pager->memory();
    s.login().keys.add(key::space).add(key::enter);
    s.keys.add(key::f4).type("saved.img\r").add(key::enter);
    s.keys.add(key::f5).type("backups/1\r").add(key::enter);
    s.keys.add(key::space).add(key::enter);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(transferred(slot.pager->memory()), transferred(original));
    std::vector<LogRow> rows;
    ASSERT_NO_THROW(rows = log_rows());
    ASSERT_EQ(rows.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"started", ""}, {"complete", "backups/1"}, {"started", ""}, {"complete", "backups/2"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][col::outcome], expected[i].first) << i;
        EXPECT_EQ(rows[i][col::backup], expected[i].second) << i;
    }
    EXPECT_EQ(transferred(read_bytes("backups/1")), transferred(original));
    const auto saved = read_bytes("saved.img");
    ASSERT_EQ(saved.size(), 128u);
    EXPECT_EQ(transferred(saved), transferred(read_bytes("backups/2")));  // as programmed
    EXPECT_EQ(names_in("."),
              (std::set<std::string>{agent_file_name, log_name, backup_folder, "saved.img"}));
    EXPECT_EQ(names_in(backup_folder), (std::set<std::string>{"1", "2"}));
}

TEST_F(FatStick, PasswordWriterWritesTheWholesaleFile) {
    s.login();
    for (int i = 0; i < 8; ++i) s.keys.add(key::down);
    s.keys.add(key::right).add(key::enter).add(key::space);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(read_bytes("QT315P1.DAT"), default_agent_file());
    EXPECT_EQ(s.speaker.error_tones(), 0u);
}

// The log on a full disk: a small tmpfs, filled up once the log has its lines. The pager is
// untouched whatever the log can take.
class FullDisk : public OnMount {
protected:
    void SetUp() override { mount(Mount::tmpfs("size=64k")); }

    // The log's last page full or not, and the disk full; then SPACE.
    void program(bool log_page_full) {
        write_bytes(agent_file_name, default_agent_file());
        ASSERT_TRUE(s.records.record(Operation::read, Outcome::complete, s.st, {}));
        if (log_page_full) {  // one more read row, its backup field padded to the page's end
            const auto bytes = read_bytes(log_name);
            const std::string text(bytes.begin(), bytes.end());
            std::string row = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
            row.resize(row.size() - 2);
            const std::size_t end = text.size() + row.size() + 2;
            row.append((4096 - end % 4096) % 4096, 'x').append("\r\n");
            std::FILE* log = std::fopen(log_name, "ab");
            ASSERT_NE(log, nullptr);
            ASSERT_EQ(std::fwrite(row.data(), 1, row.size(), log), row.size());
            ASSERT_EQ(std::fclose(log), 0);
            ASSERT_EQ(fs::file_size(log_name) % 4096, 0u);
        }
        const int filler = ::open("filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(filler, 0);
        const std::vector<char> page(4096, 'f');
        while (::write(filler, page.data(), page.size()) > 0) {
        }
        ::close(filler);
        rows_before = log_rows();
        pager_before = slot.pager->memory();
        s.login().keys.add(key::space);
        EXPECT_EQ(s.run(), -1);
        EXPECT_EQ(slot.pager->memory(), pager_before);
        EXPECT_TRUE(!fs::exists(backup_folder) || fs::is_empty(backup_folder));
    }

    std::vector<LogRow> rows_before;
    sim::Memory pager_before{};
};

// Where the log cannot grow by a line, the programming is refused before anything else.
TEST_F(FullDisk, ALogThatCannotGrowRefusesTheProgramming) {
    program(true);
    EXPECT_EQ(s.text(9, 18, 64), padded("Log file failure , pager not programmed  !", 64, 16));
    EXPECT_EQ(log_rows(), rows_before);
}

// Where it can, the backup is what does not fit, and the log says so.
TEST_F(FullDisk, ABackupThatDoesNotFitIsLogged) {
    program(false);
    EXPECT_EQ(s.text(9, 18, 64), padded("Backup file failure , pager not programmed  !", 64, 16));
    auto rows = log_rows();
    ASSERT_EQ(rows.size(), rows_before.size() + 2);
    EXPECT_EQ(rows[rows.size() - 2][col::outcome], "started");
    EXPECT_EQ(rows.back()[col::outcome], "backup failure");
    rows.resize(rows_before.size());
    EXPECT_EQ(rows, rows_before);
}

}  // namespace
}  // namespace qt::test
