// SPDX-License-Identifier: GPL-3.0-or-later
// A cradle back-end added by one row of the back-end table: lines of a test's own that take
// each block whole, as a chip rendering waveforms would, in front of the simulated pager. The
// shell's read, verify and program run through it as through any other.
#include <gtest/gtest.h>

#include <vector>

#include "app/cradle.h"
#include "app/shell.h"
#include "core/agent_file.h"
#include "platform/ftdi_usb.h"
#include "platform/gpio_chips.h"
#include "sim/cradle_file.h"
#include "support/cradle_slot.h"
#include "support/record_log.h"
#include "support/scenario.h"
#include "support/shell_run.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

// What the lines of every cradle of this back-end were handed.
struct Handed {
    std::size_t blocks = 0;
    std::size_t steps = 0;
    std::size_t passes = 0;
    std::vector<std::string> faults;  // the pager's, when its cradle closed
};
Handed handed;

// Two lines in front of the simulated pager: each level written as the pager's cradle wires it
// (a bit that pulls the line low), nothing else of a register. A block is rendered first, as a
// list of line levels and waits, and then played; only the samples come back.
class BlockLines final : public Cradle {
public:
    BlockLines(std::unique_ptr<sim::Pager> pager, Clock& clock, Phases phases)
        : pager_(std::move(pager)), clock_(clock), phases_(phases) {}
    ~BlockLines() override {
        for (const sim::Fault& f : pager_->faults()) handed.faults.push_back(to_string(f));
    }
    BlockLines(const BlockLines&) = delete;
    BlockLines& operator=(const BlockLines&) = delete;

    Samples run(const LineBlock& block) override {
        ++handed.blocks;
        handed.steps += block.steps().size();
        Samples samples;
        for (const LineStep& s : block.steps()) {
            switch (s.op) {
                case LineStep::Op::take:
                case LineStep::Op::lines: levels(s.clock_high, s.data_high); break;
                case LineStep::Op::release: levels(s.clock_high, true); break;
                case LineStep::Op::clock: levels(s.clock_high, data_); break;
                case LineStep::Op::sample: samples.push_back(sample()); break;
                case LineStep::Op::hold: break;  // the pager's reads need no half-period here
                case LineStep::Op::wait: wait(s.units); break;
            }
        }
        return samples;
    }

    // Whatever the link does not hand over in a block.
    void take(bool clock_high, bool data_high) override { levels(clock_high, data_high); }
    void lines(bool clock_high, bool data_high) override { levels(clock_high, data_high); }
    void release(bool clock_high) override { levels(clock_high, true); }
    void clock(bool high) override { levels(high, data_); }
    bool sample() override { return (pager_->in(sim::Pager::base + 1) & 0x08) == 0; }
    void hold() override {}
    void wait(unsigned units) override { clock_.wait_us(units * phases_.unit_us); }
    void wait(unsigned units, const std::function<void()>& meanwhile) override {
        meanwhile();
        wait(units);
    }
    std::optional<std::string> end_pass() override {
        ++handed.passes;
        pager_->end_pass();
        return std::nullopt;
    }
    const Phases& phases() const override { return phases_; }

private:
    void levels(bool clock_high, bool data_high) {
        data_ = data_high;
        pager_->out(sim::Pager::base,
                    static_cast<std::uint8_t>((clock_high ? 0 : 0x01) | (data_high ? 0 : 0x02)));
    }

    std::unique_ptr<sim::Pager> pager_;
    Clock& clock_;
    Phases phases_;
    bool data_ = true;
};

OpenedCradle open_block_lines(const CradleRequest& request) {
    auto pager = sim::open_pager_file(request.name, request.clock, request.phases.unit_us);
    if (auto* error = std::get_if<std::string>(&pager)) return *error;
    return std::make_unique<BlockLines>(std::get<std::unique_ptr<sim::Pager>>(std::move(pager)),
                                        request.clock, request.phases);
}

// The program's back-ends and one more.
std::vector<CradleBackend> with_block_lines() {
    std::vector<CradleBackend> table(cradle_backends().begin(), cradle_backends().end());
    table.push_back(
        {"blocks:", "blocks:FILE", "lines that take a block whole", open_block_lines, nullptr});
    return table;
}

TEST(CradleBackends, ARowOfItsOwnReadsVerifiesAndProgramsThroughItsLines) {
    TempFolder folder;
    write_bytes(agent_file_name, default_agent_file());
    const sim::Memory blank = pager_with_code(0);
    write_bytes("pager.bin", std::vector<std::uint8_t>(blank.begin(), blank.end()));
    write_bytes("image.bin", logged_in_image_file(1000));
    const std::vector<CradleBackend> table = with_block_lines();
    handed = {};

    const Ran program =
        run(program_command, {"--cradle", "blocks:pager.bin", "image.bin"}, agent_password, table);
    EXPECT_EQ(program.status, 0) << program.err;
    const auto image = read_bytes("image.bin");
    const auto pager = read_bytes("pager.bin");
    ASSERT_EQ(pager.size(), 64u);
    for (std::size_t n = 0; n < 64; ++n) {
        if (n % 8 < 6) {
            EXPECT_EQ(pager[n], n == 58 ? default_agent_file()[100] : image[n]) << n;
        }
    }
    // Three passes (check, write, read-back), each handed over as its first start and one block
    // per pager block.
    EXPECT_EQ(handed.passes, 3u);
    EXPECT_EQ(handed.blocks, 3u * (1 + 8));

    const Ran verify =
        run(verify_command, {"--cradle", "blocks:pager.bin", "image.bin"}, agent_password, table);
    EXPECT_EQ(verify.status, 0) << verify.err;

    const Ran read = run(read_command, {"--cradle", "blocks:pager.bin", "-o", "read.bin"},
                         agent_password, table);
    EXPECT_EQ(read.status, 0) << read.err;
    const auto got = read_bytes("read.bin");
    for (std::size_t n = 0; n < 64; ++n) {
        if (n % 8 < 6) {
            EXPECT_EQ(got[n], pager[n]) << n;
        }
    }
    EXPECT_EQ(handed.passes, 5u);
    EXPECT_EQ(handed.faults, std::vector<std::string>{});
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 4u);  // program started and complete, verify, read
}

// One cradle named twice is a usage error before anything is asked or opened: the same name,
// two names of one file (a path of its own, a symbolic or a hard link), one file not there yet.
TEST(CradleBackends, TheSameCradleTwiceIsAUsageError) {
    TempFolder folder;
    write_bytes(agent_file_name, default_agent_file());
    write_bytes("a.bin", std::vector<std::uint8_t>(64));
    write_bytes("b.bin", std::vector<std::uint8_t>(64));
    fs::create_symlink("a.bin", "soft.bin");
    fs::create_hard_link("a.bin", "hard.bin");
    fs::create_directory("dir");
    write_bytes("image.bin", logged_in_image_file(1000));
    struct Case {
        std::string first, second;
    };
    const Case cases[] = {
        {"sim:a.bin", "sim:./a.bin"},
        {"sim:a.bin", "sim:soft.bin"},
        {"sim:a.bin", "sim:hard.bin"},
        {"sim:a.bin", "sim:a.bin"},
        {"sim:a.bin", "sim:dir/../a.bin"},
        {"sim:new.bin", "sim:./new.bin"},
        {"empty", "empty"},
    };
    for (const Case& c : cases) {
        const Ran ran = run(program_command, {"--watch", "--count", "1", "--cradle", c.first,
                                              "--cradle", c.second, "image.bin"});
        EXPECT_EQ(ran.status, 2) << c.second;
        EXPECT_EQ(ran.err, "qtprog program: --cradle " + c.second + " is the cradle " + c.first +
                               " again\nTry 'qtprog program --help' for more information.\n");
        EXPECT_EQ(ran.out, "");
    }
    EXPECT_FALSE(fs::exists("new.bin"));
    EXPECT_FALSE(fs::exists("qtprog-log.csv"));
    // Two files are two cradles.
    EXPECT_EQ(same_cradle_twice(cradle_backends(), {"sim:a.bin", "sim:b.bin", "empty"}),
              std::nullopt);
}

// The help names every back-end the table holds, in its order; the USB adapter and the GPIO
// lines where the build has their libraries.
TEST(CradleBackends, TheHelpListsTheTable) {
    const std::vector<CradleBackend> table = with_block_lines();
    const std::string usb_gpio =
        std::string(ftdi_built() ? ", ftdi:[VID:PID[:SERIAL|:INDEX]] (an FT232H, FT2232H or "
                                   "FT232R in synchronous bit-bang mode)"
                                 : "") +
        (gpio_built() ? ", gpio:CHIP:CLOCK,DATA_OUT,DATA_IN (three lines of a GPIO chip)" : "");
    EXPECT_EQ(cradle_choices(table, 1000),
              "/dev/parportN (default /dev/parport0), sim:FILE (a simulated pager kept in a "
              "64-byte file), empty (a cradle with no pager)" +
                  usb_gpio + ", or blocks:FILE (lines that take a block whole)");
    if (ftdi_built() || gpio_built()) return;
    EXPECT_EQ(cradle_choices(cradle_backends(), 58),
              "/dev/parportN (default /dev/parport0), sim:FILE (a\n"
              "simulated pager kept in a 64-byte file), or empty (a\n"
              "cradle with no pager)");
}

TEST(CradleBackends, TheHelpWrapsTheUsbAndGpioRows) {
    if (!ftdi_built() || !gpio_built()) GTEST_SKIP() << "a build without libftdi1 or libgpiod";
    EXPECT_EQ(cradle_choices(cradle_backends(), 58),
              "/dev/parportN (default /dev/parport0), sim:FILE (a\n"
              "simulated pager kept in a 64-byte file), empty (a cradle\n"
              "with no pager), ftdi:[VID:PID[:SERIAL|:INDEX]] (an FT232H,\n"
              "FT2232H or FT232R in synchronous bit-bang mode), or\n"
              "gpio:CHIP:CLOCK,DATA_OUT,DATA_IN (three lines of a GPIO\n"
              "chip)");
}

}  // namespace
}  // namespace qt::test
