// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "link/link.h"
#include "link/passes.h"
#include "sim/cradle_file.h"
#include "sim/pager.h"
#include "support/doubles.h"
#include "support/scenario.h"
#include "support/stepping_link.h"

namespace qt::test {
namespace {

std::string faults_of(const sim::Pager& pager) {
    std::string out;
    for (const sim::Fault& f : pager.faults()) out += to_string(f) + "\n";
    return out;
}

std::string hex(int b) {
    char text[3];
    (void)std::snprintf(text, sizeof text, "%02x", b);
    return text;
}

sim::Memory counting_memory() {
    sim::Memory m{};
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(0x40 + i);
    return m;
}

// The link's byte sequences against the pager on a virtual clock: no screen, no run state.
struct SimFixture : ::testing::Test {
    TestClock clock;
    sim::Pager pager{clock, 1000, counting_memory()};
    ParallelCradle lines = lines_at(1000);
    std::array<std::uint8_t, 64> buffer{};

    ParallelCradle lines_at(unsigned unit_us) {
        return {pager, clock, {.unit_us = unit_us}, {pager.bios_bases()[0], 0}};
    }
};

TEST_F(SimFixture, ReadPassShowsExactlyTheBlockReadSequences) {
    read_pass(lines, buffer);
    std::vector<std::string> expected = {"4e"};
    for (int k = 0; k < 8; ++k) {
        expected.insert(expected.end(), {"4e 00 00", "4e 07 " + hex(k * 8), "4e 0a"});
        for (int i = 0; i < 6; ++i) expected.push_back("4f [" + hex(0x40 + k * 8 + i) + "] P");
        expected.push_back("P");  // the block's closing stop, directly after the last read's
    }
    EXPECT_EQ(pager.trace(), expected);
    EXPECT_EQ(faults_of(pager), "");
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ(buffer[static_cast<std::size_t>(n)], n % 8 < 6 ? 0x40 + n : 0) << "address " << n;
}

TEST_F(SimFixture, WritePassShowsExactlyTheBlockWriteSequencesAndStoresThe48Bytes) {
    for (std::size_t n = 0; n < 64; ++n) buffer[n] = static_cast<std::uint8_t>(0xA0 + n);
    int saves = 0;
    pager.on_save = [&](const sim::Memory&) { ++saves; };
    write_pass(lines, buffer);
    std::vector<std::string> expected = {"4e"};
    for (int k = 0; k < 8; ++k) {
        std::string data = "4e 0a";
        for (int i = 0; i < 6; ++i) data.append(" ").append(hex(0xA0 + k * 8 + i));
        expected.insert(expected.end(), {"4e 00 02", "4e 07 " + hex(k * 8), data + " P"});
    }
    EXPECT_EQ(pager.trace(), expected);
    EXPECT_EQ(faults_of(pager), "");
    EXPECT_EQ(saves, 1);  // once, at the end of the pass
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ(pager.memory()[static_cast<std::size_t>(n)], n % 8 < 6 ? 0xA0 + n : 0x40 + n)
            << "address " << n;
}

TEST_F(SimFixture, InstantLinkIsNoFaultForAnInstantPager) {
    sim::Pager instant(clock, 0, counting_memory());
    ParallelCradle fast(instant, clock, {.unit_us = 0}, {instant.bios_bases()[0], 0});
    read_pass(fast, buffer);
    EXPECT_EQ(faults_of(instant), "");
    EXPECT_EQ(buffer[13], 0x40 + 13);
}

TEST_F(SimFixture, LinkFasterThanTheUnitIsAPhaseFault) {
    ParallelCradle hasty = lines_at(500);
    SteppingLink link(hasty);
    link.startw();
    ASSERT_FALSE(pager.faults().empty());
    EXPECT_EQ(pager.faults()[0].kind, sim::FaultKind::phase_too_short) << faults_of(pager);
}

// The byte read's clock phases last the half-period the cradle holds them for; the pager faults
// each one that is shorter than its own. At 0, as on a parallel port, the read has no waits.
TEST(ReadHalfPeriod, HeldByTheCradleAndCheckedByThePager) {
    struct Case {
        unsigned cradle_half, pager_half;
        std::size_t faults;     // 16 phases per byte read, each too short or none
        std::uint64_t held_us;  // the waits a read pass adds to a read at half-period 0
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {5, 5, 0, 48ull * 16 * 5},  // the first low phase follows two units of waits already
        {5, 0, 0, 48ull * 16 * 5},
        {0, 5, 48ull * 16, 0},
        {3, 5, 48ull * 16, 48ull * 16 * 3},
    };
    std::uint64_t plain_us = 0;
    for (const Case& c : cases) {
        TestClock clock;
        sim::Pager pager(clock, 10, counting_memory(), c.pager_half);
        ParallelCradle cradle(pager, clock, {.unit_us = 10, .read_half_us = c.cradle_half},
                              {sim::Pager::base, 0});
        std::array<std::uint8_t, 64> buffer{};
        read_pass(cradle, buffer);
        const std::string name =
            std::to_string(c.cradle_half) + " / " + std::to_string(c.pager_half);
        EXPECT_EQ(buffer[13], 0x40 + 13) << name;
        EXPECT_EQ(pager.faults().size(), c.faults) << name << "\n" << faults_of(pager);
        for (const sim::Fault& f : pager.faults())
            EXPECT_EQ(f.kind, sim::FaultKind::phase_too_short) << to_string(f);
        if (c.cradle_half == 0) plain_us = clock.now_us();
        EXPECT_EQ(clock.now_us() - plain_us, c.held_us) << name;
    }
}

// Line levels as the cradle sees them, written one unit apart.
struct RawLine : SimFixture {
    void put(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            pager.out(sim::Pager::base, b);
            clock.wait_us(1000);
        }
    }
    std::vector<sim::FaultKind> kinds() const {
        std::vector<sim::FaultKind> out;
        for (const sim::Fault& f : pager.faults()) out.push_back(f.kind);
        return out;
    }
};

TEST_F(RawLine, StopDirectlyAfterStopIsAnEmptyTransaction) {
    put({0x1C, 0x1E, 0x1C, 0x1E, 0x1C});
    EXPECT_EQ(pager.trace(), (std::vector<std::string>{"P", "P"}));
    EXPECT_TRUE(pager.faults().empty()) << faults_of(pager);
}

TEST_F(RawLine, StopInsideAByteIsAByteCutShort) {
    // Start, then three 1 bits, then the stop.
    put({0x1C, 0x1E, 0x1F, 0x1D, 0x1C, 0x1D, 0x1C, 0x1D, 0x1C, 0x1D, 0x1F, 0x1E, 0x1C});
    EXPECT_EQ(kinds(), std::vector<sim::FaultKind>{sim::FaultKind::byte_cut_short})
        << faults_of(pager);
}

TEST_F(RawLine, DataMovingDuringTheNinthClockIsAFault) {
    put({0x1C, 0x1E, 0x1F});
    for (int bit = 0; bit < 8; ++bit) put({0x1D, 0x1C, 0x1D});  // 0xFF
    put({0x1F, 0x1E, 0x1C});  // ninth clock high, then the data rises
    EXPECT_EQ(kinds(), std::vector<sim::FaultKind>{sim::FaultKind::data_while_clock_high})
        << faults_of(pager);
}

TEST_F(RawLine, ClockPulseShorterThanTheUnitIsAPhaseFault) {
    put({0x1C, 0x1E, 0x1F, 0x1D});
    pager.out(sim::Pager::base, 0x1C);  // clock high for no time at all
    put({0x1D});
    EXPECT_EQ(kinds(), std::vector<sim::FaultKind>{sim::FaultKind::phase_too_short})
        << faults_of(pager);
}

TEST_F(SimFixture, PagerAnswersReadsOnlyAfterTheReadDataCommand) {
    SteppingLink link(lines);
    link.startr();  // no data command yet: the pager stays silent
    EXPECT_EQ(link.R_byte(), 0xFF);
    link.stop();
    EXPECT_EQ(block_read(link.link, 0x20), (Block{0x60, 0x61, 0x62, 0x63, 0x64, 0x65}));
}

TEST_F(SimFixture, RemovedPagerNoLongerAnswersNorStores) {
    pager.remove_after_blocks(1);
    SteppingLink link(lines);
    link.startw();
    EXPECT_EQ(block_read(link.link, 0)[0], 0x40);
    block_write(link.link, 8, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(pager.memory()[8], 0x48);
    EXPECT_EQ(block_read(link.link, 0), (Block{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SimFixture, FlippedBitLandsInTheNamedDataByte) {
    pager.flip_bit(2, 4);
    SteppingLink link(lines);
    link.startw();
    block_write(link.link, 16, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(pager.memory()[18], 3 ^ 0x10);
    EXPECT_EQ(pager.memory()[19], 4);
}

// However long a run goes, the trace keeps the latest transactions only, the last pass whole.
TEST_F(SimFixture, TraceKeepsTheLatestTransactionsOnly) {
    sim::Pager fresh(clock, 0, counting_memory());
    ParallelCradle once(fresh, clock, {.unit_us = 0}, {fresh.bios_bases()[0], 0});
    read_pass(once, buffer);
    const std::vector<std::string> pass = fresh.trace();

    ParallelCradle fast = lines_at(0);
    for (int n = 0; n < 100; ++n) read_pass(fast, buffer);  // 8100 transactions
    const std::vector<std::string>& trace = pager.trace();
    ASSERT_GE(trace.size(), pass.size());
    EXPECT_LE(trace.size(), 512u);
    EXPECT_EQ(std::vector<std::string>(trace.end() - static_cast<std::ptrdiff_t>(pass.size()),
                                       trace.end()),
              pass);
}

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const sim::Memory& m) { return {m.begin(), m.end()}; }

// A pager whose every byte is value.
sim::Memory filled(std::uint8_t value) {
    sim::Memory m{};
    m.fill(value);
    return m;
}

// The transferred bytes only: the gap bytes of each block are never read.
std::vector<std::uint8_t> transferred(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    for (std::size_t n = 0; n < 64; ++n)
        if (n % 8 < 6) out.push_back(bytes[n]);
    return out;
}

// A pager after a write pass of sent: the gap bytes of each block are as they were.
sim::Memory written(const sim::Memory& before, const sim::Memory& sent) {
    sim::Memory m = before;
    for (std::size_t n = 0; n < 64; ++n)
        if (n % 8 < 6) m[n] = sent[n];
    return m;
}

// Another pager put in the cradle as the demo does it: a new file renamed over the old one.
void put_in(const sim::Memory& m) {
    write_bytes("next.bin", bytes_of(m));
    fs::rename("next.bin", "pager.bin");
}

// The pager of --cradle sim:pager.bin, pass by pass on an instant link.
struct FilePager : ::testing::Test {
    TempFolder folder;
    TestClock clock;
    std::unique_ptr<sim::Pager> pager;
    const std::vector<std::uint8_t> nobody = std::vector<std::uint8_t>(48, 0xFF);  // no pager

    void open() {
        auto opened = sim::open_pager_file("pager.bin", clock, 0);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<sim::Pager>>(opened));
        pager = std::move(std::get<std::unique_ptr<sim::Pager>>(opened));
    }
    ParallelCradle lines() { return {*pager, clock, {.unit_us = 0}, {sim::Pager::base, 0}}; }
    // The 48 bytes a read pass gets, and whether the data line read high with the bus free.
    std::pair<std::vector<std::uint8_t>, bool> read() {
        std::array<std::uint8_t, 64> buffer{};
        ParallelCradle l = lines();
        const PassEnd end = read_pass(l, buffer);
        return {transferred(buffer), end.line_free};
    }
    void write(const sim::Memory& m, const Progress& progress = {}) {
        ParallelCradle l = lines();
        write_pass(l, m, progress);
    }
};

// However the file is swapped, the next pass meets the pager it now holds, and a write lands
// on that one, its gap bytes kept.
TEST_F(FilePager, SwappedFileIsAnotherPagerFromTheNextPass) {
    const std::pair<const char*, void (*)(const sim::Memory&)> swaps[] = {
        {"renamed over", put_in},
        {"removed, then made anew",
         [](const sim::Memory& m) {
             fs::remove("pager.bin");
             write_bytes("pager.bin", bytes_of(m));
         }},
        {"rewritten in place",
         [](const sim::Memory& m) {
             write_bytes("pager.bin", bytes_of(m));
             // Time stamps tick coarsely; a swap by hand comes later than the last write.
             fs::last_write_time("pager.bin",
                                 fs::last_write_time("pager.bin") + std::chrono::seconds(5));
         }},
    };
    for (const auto& [how, swap] : swaps) {
        SCOPED_TRACE(how);
        put_in(filled(0x11));
        open();
        EXPECT_EQ(read().first, transferred(filled(0x11)));
        write(filled(0x22));
        EXPECT_EQ(read().first, transferred(filled(0x22)));
        const sim::Memory next = counting_memory();
        swap(next);
        EXPECT_EQ(read().first, transferred(next));
        write(filled(0x33));
        EXPECT_EQ(read_bytes("pager.bin"), bytes_of(written(next, filled(0x33))));
        pager.reset();
    }
}

// A missing file at the start is a blank pager; once running, it is a pager taken out: an
// empty cradle, written to in vain, until a file is there again.
TEST_F(FilePager, RemovedFileIsAnEmptyCradleUntilAFileIsBack) {
    open();
    EXPECT_EQ(read(), std::pair(std::vector<std::uint8_t>(48, 0), true));
    write(filled(0x44));
    fs::remove("pager.bin");
    EXPECT_EQ(read(), std::pair(nobody, true));
    write(filled(0x55));
    EXPECT_FALSE(fs::exists("pager.bin"));
    EXPECT_EQ(read(), std::pair(nobody, true));
    put_in(counting_memory());
    EXPECT_EQ(read().first, transferred(counting_memory()));
}

// What is no pager file turns up while running: a faulty pager that does not answer, and is
// left as it is; the run goes on, and a good file answers again.
TEST_F(FilePager, FileThatIsNoPagerFileIsAnEmptyCradleAndLeftAlone) {
    const std::pair<const char*, void (*)()> faulty[] = {
        {"10 bytes", [] { write_bytes("pager.bin", std::vector<std::uint8_t>(10, 0x12)); }},
        {"65 bytes", [] { write_bytes("pager.bin", std::vector<std::uint8_t>(65, 0x12)); }},
        {"a folder", [] { fs::create_directory("pager.bin"); }},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("pager.bin", 0644), 0); }},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", "pager.bin"); }},
        {"a link to nothing", [] { fs::create_symlink("nowhere", "pager.bin"); }},
    };
    for (const auto& [what, make] : faulty) {
        SCOPED_TRACE(what);
        put_in(filled(0x11));
        open();
        fs::remove("pager.bin");
        make();
        const auto type = fs::symlink_status("pager.bin").type();
        EXPECT_EQ(read(), std::pair(nobody, true));
        write(filled(0x66));
        EXPECT_EQ(read(), std::pair(nobody, true));
        EXPECT_EQ(fs::symlink_status("pager.bin").type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(read_bytes("pager.bin").front(), 0x12);
        }
        fs::remove("pager.bin");
        put_in(counting_memory());
        EXPECT_EQ(read().first, transferred(counting_memory()));
        pager.reset();
    }
}

// A pager swapped or taken out while a pass stores data: its memory is not written over the
// file that is there now, nor into a new one, at the pass's end or when the pager goes in the
// middle of one; the next pass meets what is in the cradle.
TEST_F(FilePager, MemoryOfAPagerThatWentNeverLandsOnAFile) {
    const std::pair<const char*, void (*)()> goes[] = {
        {"swapped", [] { put_in(counting_memory()); }},
        {"taken out", [] { fs::remove("pager.bin"); }},
    };
    for (const auto& [how, going] : goes) {
        SCOPED_TRACE(how);
        void (*const go)() = going;  // clang 14 captures no structured binding
        put_in(filled(0x11));
        open();
        write(filled(0x77), [&](int block) {
            if (block == 4) go();
        });
        const bool swapped = fs::exists("pager.bin");
        if (swapped) {
            EXPECT_EQ(read_bytes("pager.bin"), bytes_of(counting_memory()));
        }
        EXPECT_EQ(read().first, swapped ? transferred(counting_memory()) : nobody);

        put_in(filled(0x11));
        EXPECT_EQ(read().first, transferred(filled(0x11)));
        ParallelCradle l = lines();
        SteppingLink link(l);
        link.startw();
        block_write(link.link, 0, {7, 7, 7, 7, 7, 7});
        go();
        pager.reset();
        EXPECT_EQ(fs::exists("pager.bin"), swapped);
        if (swapped) {
            EXPECT_EQ(read_bytes("pager.bin"), bytes_of(counting_memory()));
        }
        fs::remove("pager.bin");
    }
}

// Its own write-back is no new pager: a pager taken out stays out after it.
TEST_F(FilePager, OwnWriteBackIsNoOtherPager) {
    put_in(filled(0x11));
    open();
    write(filled(0x22));
    pager->remove();
    EXPECT_EQ(read(), std::pair(nobody, true));
    EXPECT_EQ(read_bytes("pager.bin"), bytes_of(written(filled(0x11), filled(0x22))));
}

}  // namespace
}  // namespace qt::test
