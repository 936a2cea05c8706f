// SPDX-License-Identifier: GPL-3.0-or-later
// The records around the transfers: a backup of every pager before it is written, one log line
// per transfer, and no programming without both.
#include "files/records.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <stdexcept>

#include "core/agent_file.h"
#include "core/batch.h"
#include "core/image_texts.h"
#include "editor/transfers.h"
#include "get/lines.h"
#include "platform/program_end.h"
#include "screen/settings_screen.h"
#include "sim/pager.h"
#include "support/cradle_slot.h"
#include "support/memory_store.h"
#include "support/record_log.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t agent = 0x12;  // the default agent file's agent code

// The 48 bytes that travel over the link, of a pager's memory or of an image file.
template <class Bytes>
std::vector<std::uint8_t> transferred(const Bytes& bytes) {
    std::vector<std::uint8_t> out;
    for (std::size_t n = 0; n < 64; ++n)
        if (n % 8 < 6) out.push_back(bytes[n]);
    return out;
}

// ISO 8601 local time with its offset: 2026-12-24T01:02:03+01:00.
bool iso_time_with_offset(const std::string& text) {
    const std::string_view shape = "0000-00-00T00:00:00+00:00";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool ok = shape[i] == '0'   ? text[i] >= '0' && text[i] <= '9'
                        : shape[i] == '+' ? text[i] == '+' || text[i] == '-'
                                          : text[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}

std::string help_line(std::string_view text) { return padded(text, 64, 16); }

struct Cradle {
    Slot slot;
    Scenario s{&slot};
    explicit Cradle(const sim::Memory& m = pager_with_code(0)) {
        slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, m);
    }
    sim::Pager& pager() { return *slot.pager; }
    // For direct calls: what login leaves behind.
    Cradle& logged_in() {
        s.st.old_13[pw::password2] = agent;
        s.st.old_12[58] = agent;
        s.cradle.Lpt_addr = {sim::Pager::base, 0};
        return *this;
    }
    // A transfer called directly, its key waits answered while the script lasts.
    void call(void (*transfer)(System&), int keys = 3) {
        for (int i = 0; i < keys; ++i) s.keys.add(key::enter);
        try {
            transfer(s.sys);
        } catch (const ScriptEnd&) {
        }
    }
};

std::string screen_value(const Scenario& s, int col, int row, int len) {
    const std::string text = s.text(col, row, len);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// ---- backups and lines of a batch ----

TEST(Records, BatchKeepsEachPagerBeforeItIsWrittenAndRecordsWhatWasWritten) {
    Cradle c;
    c.logged_in();
    Scenario& s = c.s;
    capcode_set(s.st.old_12, 1, 1000);
    capcode_toggle_enable(s.st.old_12, 3);
    s.st.flagc = 0;
    std::vector<sim::Memory> before;
    std::vector<Image> images;
    for (int i = 0; i < 3; ++i) {
        before.push_back(c.pager().memory());
        images.push_back(s.st.old_12);
        c.call(outepr);
    }
    const auto rows = finished(log_rows());
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "backups/" + std::to_string(i + 1);
        const auto backup = read_bytes(name);
        ASSERT_EQ(backup.size(), 128u);
        EXPECT_EQ(transferred(backup), transferred(before[i]));
        // The rest of the working image and the tail, as F4 would save them.
        EXPECT_TRUE(std::equal(backup.begin() + 64, backup.begin() + 96, images[i].begin() + 64));
        EXPECT_TRUE(std::equal(backup.begin() + 96, backup.end(), s.st.tail.begin()));

        const LogRow& row = rows[i];
        EXPECT_TRUE(iso_time_with_offset(row[col::time])) << row[col::time];
        EXPECT_EQ(row[col::operation], "program");
        EXPECT_EQ(row[col::outcome], "complete");
        EXPECT_EQ(row[col::capcode(1)], std::to_string(1000 + i));  // before the step
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(row[col::enable(n)], capcode_enabled(images[i], n) ? "ON" : "OFF") << n;
        EXPECT_EQ(row[col::enable(3)], capcode_enabled(State(0x7095).old_12, 3) ? "OFF" : "ON");
        EXPECT_EQ(row[col::backup], name);
    }
    // The other values as the settings screen shows them.
    disp_menu(s.sys);
    const LogRow& row = rows.back();
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(row[col::capcode(n)], screen_value(s, n % 2 == 1 ? 16 : 55, 4 + (n - 1) / 2, 8))
            << n;
    EXPECT_EQ(row[col::frequency], screen_value(s, 28, 13, 14));
    EXPECT_EQ(row[col::baud], screen_value(s, 68, 7, 5));
    EXPECT_EQ(row[col::agent], s.text(28, 12, 2));
}

// ---- the outcome of every kind of transfer ----

TEST(Records, EveryTransferHasOneLineWithItsOutcome) {
    struct Case {
        const char* name;
        void (*transfer)(System&);
        std::function<void(Cradle&)> set_up;
        const char* operation;
        const char* outcome;
        bool backup;
    };
    const auto nothing = [](Cradle&) {};
    const auto empty = [](Cradle& c) { c.pager().remove(); };
    const auto other_agent = [](Cradle& c) {
        c.slot.pager = std::make_unique<sim::Pager>(c.s.clock, 1000, pager_with_code(0x77));
    };
    const auto same_as_image = [](Cradle& c) {
        for (std::size_t n = 0; n < 64; ++n)
            if (n % 8 < 6) c.s.st.old_12[n] = c.pager().memory()[n];
    };
    const auto flipped = [](Cradle& c) { c.pager().flip_bit(20, 0); };
    const Case cases[] = {
        {"read", getepr, nothing, "read", "complete", false},
        {"read, empty cradle", getepr, empty, "read", "not in proper position", false},
        {"read, other agent", getepr, other_agent, "read", "agent's password error", false},
        {"verify right", getepr1, same_as_image, "verify", "complete", false},
        {"verify wrong", getepr1, nothing, "verify", "verify differs", false},
        {"program", outepr, nothing, "program", "complete", true},
        {"program, failed read-back", outepr, flipped, "program", "verify differs", true},
        {"program, empty cradle", outepr, empty, "program", "not in proper position", false},
        {"program, other agent", outepr, other_agent, "program", "agent's password error", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Cradle c;
        c.logged_in();
        capcode_set(c.s.st.old_12, 1, 5000);
        c.s.st.flagc = 0;
        k.set_up(c);
        const std::string capcode_before = capcode_text(c.s.st.old_12, 1);
        c.call(k.transfer);
        auto rows = log_rows();
        // A programming that got as far as its backup has a line from before its write pass.
        ASSERT_EQ(rows.size(), k.backup ? 2u : 1u);
        if (k.backup) {
            EXPECT_EQ(rows[0][col::operation], "program");
            EXPECT_EQ(rows[0][col::outcome], "started");
            EXPECT_EQ(rows[0][col::capcode(1)], capcode_before);
            EXPECT_EQ(rows[0][col::backup], "");
            rows.erase(rows.begin());
        }
        EXPECT_EQ(rows[0][col::operation], k.operation);
        EXPECT_EQ(rows[0][col::outcome], k.outcome);
        // A read records what it read; the others the image they worked from.
        EXPECT_EQ(rows[0][col::capcode(1)],
                  k.transfer == getepr && std::string(k.outcome) == "complete"
                      ? capcode_text(c.s.st.old_12, 1)
                      : capcode_before);
        EXPECT_EQ(rows[0][col::backup], k.backup ? "backups/1" : "");
        EXPECT_EQ(fs::exists("backups/1"), k.backup);
    }
}

// A stop signal or an error unwinds the transfer: its line says which, and a programming's
// backup is kept.
TEST(Records, ATransferCutShortIsRecordedWithWhatEndedIt) {
    // The clock ends the program at its next wait after a stop request; here, some way into
    // the pass that follows the nth taking of the port bases. Or the port fails there.
    struct Stopping final : Port {
        Slot& slot;
        int bases_before_stop;
        bool error;
        int outs_left = 300;
        Stopping(Slot& s, int n, bool e) : slot(s), bases_before_stop(n), error(e) {}
        std::array<std::uint16_t, 2> bios_bases() override {
            --bases_before_stop;
            return slot.bios_bases();
        }
        void out(std::uint16_t port, std::uint8_t value) override {
            if (bases_before_stop == 0 && --outs_left == 0) {
                if (error) throw std::runtime_error("the port is gone");
                end_program(1);
            }
            slot.out(port, value);
        }
        std::uint8_t in(std::uint16_t port) override { return slot.in(port); }
    };
    struct Case {
        std::uint16_t key;
        int bases;
        const char* operation;
        const char* backup;
        bool error = false;
    };
    // Login takes the bases once, each check pass and each write pass once more.
    for (const Case& k :
         {Case{key::f3, 2, "read", ""}, Case{key::space, 2, "program", ""},
          Case{key::space, 3, "program", "backups/1"}, Case{key::f3, 2, "read", "", true},
          Case{key::space, 3, "program", "backups/1", true}}) {
        SCOPED_TRACE(k.operation + std::to_string(k.bases) + (k.error ? " error" : ""));
        Slot slot;
        Stopping port(slot, k.bases, k.error);
        Scenario s(&port);
        slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, pager_with_code(0));
        const sim::Memory before = slot.pager->memory();
        s.login().keys.add(k.key);
        if (k.error) {
            EXPECT_THROW(s.run(), std::runtime_error);
        } else {
            EXPECT_EQ(s.run(), 1);
        }
        const auto rows = finished(log_rows());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][col::operation], k.operation);
        EXPECT_EQ(rows[0][col::outcome], k.error ? "ended by an error" : "stopped by a signal");
        EXPECT_EQ(rows[0][col::backup], k.backup);
        if (*k.backup != '\0') {
            EXPECT_EQ(transferred(read_bytes(k.backup)), transferred(before));
        }
    }
}

// ---- the screens, with and without records ----

TEST(Records, ScreensTonesAndPagerAreTheSameWithoutThem) {
    struct Run {
        std::string screen;
        std::vector<Tone> tones;
        std::vector<unsigned> waits;
        sim::Memory pager;
    };
    const auto run = [](bool records) {
        Cradle c;
        if (!records) c.s.sys.records = nullptr;
        c.s.login().keys.add(key::space).add(key::enter).add(key::f3).add(key::enter);
        c.s.keys.add(key::f9).add(key::enter).add(key::space);
        EXPECT_EQ(c.s.run(), -1);
        EXPECT_EQ(fs::exists(log_name), records);
        EXPECT_EQ(fs::exists(backup_folder), records);
        return Run{c.s.screen(), c.s.speaker.tones, c.s.clock.waits_ms, c.pager().memory()};
    };
    const Run with = run(true), without = run(false);
    EXPECT_EQ(with.screen, without.screen);
    EXPECT_EQ(with.tones, without.tones);
    EXPECT_EQ(with.waits, without.waits);
    EXPECT_EQ(with.pager, without.pager);
}

// ---- restoring a pager from its backup ----

// A customer's pager holds settings this program could have written (the settings screen puts
// the ideographic display codes right on the way), under its own capcodes, with no agent code.
sim::Memory customers_pager() {
    Image image = State(0x7095).old_12;
    capcode_set(image, 1, 424242);
    capcode_set(image, 2, 31337);
    capcode_toggle_enable(image, 4);
    sim::Memory m{};
    for (std::size_t n = 0; n < m.size(); ++n) m[n] = n % 8 < 6 ? image[n] : 0;
    m[58] = 0;
    return m;
}

TEST(Records, F5AndSpaceRestoreAPagerFromItsBackup) {
    Cradle c(customers_pager());
    const sim::Memory original = c.pager().memory();
    c.s.login().keys.add(key::space).add(key::enter);  // programmed with the working image
    c.s.keys.add(key::f5).type("backups/1\r").add(key::enter);
    c.s.keys.add(key::space).add(key::enter);
    EXPECT_EQ(c.s.run(), -1);
    EXPECT_EQ(transferred(c.pager().memory()), transferred(original));
    const auto rows = finished(log_rows());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][col::outcome], "complete");
    EXPECT_EQ(rows[1][col::outcome], "complete");
    EXPECT_EQ(rows[1][col::backup], "backups/2");  // the restore keeps what it replaced
}

// ---- names ----

TEST(Records, BackupNamesCountOnAndNeverReplaceAnEarlierOne) {
    Cradle c;
    c.logged_in();
    fs::create_directory("backups");
    write_bytes("backups/7", {'k', 'e', 'e', 'p'});
    write_bytes("backups/notes", {'x'});
    c.call(outepr);
    FileRecords restarted;  // a later run in the same folder
    c.s.sys.records = &restarted;
    c.call(outepr);
    EXPECT_EQ(read_bytes("backups/7"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(read_bytes("backups/8").size(), 128u);
    EXPECT_EQ(read_bytes("backups/9").size(), 128u);
    const auto rows = finished(log_rows());  // one header, then two programmings
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][col::backup], "backups/8");
    EXPECT_EQ(rows[1][col::backup], "backups/9");
}

// ---- nothing written without its record ----

// A log that is the agent password file under another name takes no line, and the
// programming is refused as for any log that cannot be written.
// SPACE with capcode 2 increase on, three pagers, then the program started again from the
// image file it left (which keeps no place in the group): the group of eight is the one the
// log says it started in, so the next pagers wrap back to its start.
TEST(Records, SpaceKeepsItsGroupOfEightAcrossARestart) {
    Cradle c;
    c.logged_in();
    Scenario& s = c.s;
    capcode_set(s.st.old_12, 1, 1000);
    capcode_set(s.st.old_12, 2, 4000);
    s.st.flagc = 0;
    s.st.flagm = 0;
    for (int i = 0; i < 3; ++i) c.call(outepr);
    ASSERT_EQ(capcode_get(s.st.old_12, 2), 4003u);
    // The restart: the records and batch anew, the image as F5 loads it.
    s.st.m1 = 0;
    FileRecords records;
    Batch batch({}, false, &records);
    s.sys.records = &records;
    s.sys.batch = &batch;
    for (int i = 0; i < 6; ++i) c.call(outepr);
    std::vector<std::uint32_t> got;
    for (const LogRow& row : finished(log_rows()))
        if (row[col::outcome] == "complete")
            got.push_back(static_cast<std::uint32_t>(std::stoul(row[col::capcode(2)])));
    const std::vector<std::uint32_t> group = {4000, 4001, 4002, 4003, 4004,
                                              4005, 4006, 4007, 4000};
    EXPECT_EQ(got, group);
}

// An outcome the batch's store cannot take is said on the message row, with the store's reason
// when it gives one, and the log's own failure as before when it gives none.
TEST(Records, AnOutcomeTheStoreCannotTakeIsSaidWithItsReason) {
    struct Case {
        std::optional<std::string> fault;
        std::string_view message;
    };
    for (const Case& k : {Case{"pool: server closed the connection unexpectedly",
                               "Pool failure , transfer not recorded  !"},
                          Case{std::nullopt, "Log file failure , transfer not recorded  !"}}) {
        SCOPED_TRACE(std::string(k.message));
        Cradle c;
        MemoryStore store;
        store.fail_finish = true;
        store.fault = k.fault;
        Batch batch({}, false, &store);
        c.s.sys.batch = &batch;
        c.s.login().keys.add(key::f1).add(key::space);  // stepping: a claim for each pager
        EXPECT_EQ(c.s.run(), -1);
        const std::string screen = c.s.screen();
        EXPECT_NE(screen.find(k.message), std::string::npos) << screen;
        if (k.fault) {
            EXPECT_NE(screen.find(*k.fault), std::string::npos) << screen;
        }
        EXPECT_FALSE(store.fault);  // taken by the transfer that said it
    }
}

TEST(Records, TheAgentPasswordFileIsNeverTheLog) {
    Cradle c;
    c.logged_in();
    write_bytes(agent_file_name, default_agent_file());
    const auto agent_file = read_bytes(agent_file_name);
    const sim::Memory before = c.pager().memory();
    fs::create_symlink(agent_file_name, log_name);
    c.call(getepr);
    c.call(outepr);
    EXPECT_EQ(read_bytes(agent_file_name), agent_file);
    EXPECT_EQ(c.s.text(9, 18, 64), help_line("Log file failure , pager not programmed  !"));
    EXPECT_EQ(c.pager().memory(), before);
}

// In a child process (the folder's permissions and the file size limit stay there): a
// programming with the records spoiled is refused with the message and the error tone, the
// pager and the capcodes untouched and no file left half made. A log that takes no line is
// left as it was; one that does gets the programming's start line and a line with the outcome
// logged. Exits 0 when all holds.
void refused_programming(Cradle& c, std::string_view message, const std::function<void()>& spoil,
                         const char* logged = nullptr) {
    c.logged_in();
    capcode_set(c.s.st.old_12, 1, 5000);
    c.s.st.flagc = 0;
    const sim::Memory before = c.pager().memory();
    const auto log_before = log_rows();
    spoil();
    c.call(outepr);
    std::string problems;
    const auto expect = [&problems](bool holds, const std::string& what) {
        if (!holds) problems += what + "\n";
    };
    expect(c.s.text(9, 18, 64) == help_line(message), "row 18: " + c.s.text(9, 18, 64));
    expect(c.s.text(9, 20, 64) == help_line("Press any  key  to continue ..."), "row 20");
    expect(c.s.speaker.error_tones() == 1, "no error tone");
    expect(c.pager().memory() == before, "the pager was written");
    expect(capcode_get(c.s.st.old_12, 1) == 5000, "the capcode stepped");
    try {
        auto rows = log_rows();
        if (logged != nullptr) {
            const bool two_more = rows.size() == log_before.size() + 2;
            expect(two_more, "not two more lines");
            if (two_more) {
                expect(rows[rows.size() - 2][col::outcome] == "started", "no start line");
                expect(rows.back()[col::operation] == "program", "not a programming's line");
                expect(rows.back()[col::outcome] == logged, "outcome " + rows.back()[col::outcome]);
                rows.resize(log_before.size());
            }
        }
        expect(rows == log_before, "the log changed");
    } catch (const std::exception& e) {
        expect(false, e.what());
    }
    if (fs::exists(backup_folder)) expect(fs::is_empty(backup_folder), "a backup was left behind");
    std::cerr << problems;
    std::_Exit(problems.empty() ? 0 : 1);
}

// A read-only folder, as a user who may not write it: root is not stopped by modes.
void make_folder_read_only(const fs::path& folder) {
    ::chmod(folder.c_str(), 0555);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
}

// The log file made by a read, so that only the backup remains to be refused.
void log_with_a_line(Cradle& c) {
    c.logged_in().call(getepr);
    ASSERT_EQ(log_rows().size(), 1u);
    ::chmod(log_name, 0666);
}

TEST(RecordsDeathTest, ReadOnlyFolderRefusesTheProgramming) {
    {
        Cradle c;
        const fs::path folder = c.s.folder.path();
        EXPECT_EXIT(refused_programming(c, "Log file failure , pager not programmed  !",
                                        [&] { make_folder_read_only(folder); }),
                    ::testing::ExitedWithCode(0), "");
        ::chmod(folder.c_str(), 0755);
    }
    {
        Cradle c;
        log_with_a_line(c);
        const fs::path folder = c.s.folder.path();
        EXPECT_EXIT(refused_programming(
                        c, "Backup file failure , pager not programmed  !",
                        [&] { make_folder_read_only(folder); }, "backup failure"),
                    ::testing::ExitedWithCode(0), "");
        ::chmod(folder.c_str(), 0755);
    }
}

TEST(RecordsDeathTest, FullDiskRefusesTheProgramming) {
    {
        Cradle c;  // the log's header does not fit
        EXPECT_EXIT(refused_programming(c, "Log file failure , pager not programmed  !",
                                        [] { limit_file_size(16); }),
                    ::testing::ExitedWithCode(0), "");
    }
    {
        Cradle c;  // the log opens but cannot grow: an open proves nothing
        log_with_a_line(c);
        EXPECT_EXIT(refused_programming(c, "Log file failure , pager not programmed  !",
                                        [] { limit_file_size(100); }),
                    ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace qt::test
