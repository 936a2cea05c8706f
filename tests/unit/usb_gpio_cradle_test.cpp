// SPDX-License-Identifier: GPL-3.0-or-later
// The cradles on an FTDI chip and on GPIO lines, driven below their library calls: a model of
// synchronous bit-bang and a model of GPIO line requests, with the simulated pager on their
// pins checking every phase.
#include <gtest/gtest.h>

#include <memory>

#include "app/cradle.h"
#include "app/shell.h"
#include "core/agent_file.h"
#include "core/image.h"
#include "core/state.h"
#include "link/passes.h"
#include "link/transfer.h"
#include "platform/ftdi_cradle.h"
#include "platform/ftdi_usb.h"
#include "platform/gpio_chips.h"
#include "platform/gpio_cradle.h"
#include "platform/parallel_cradle.h"
#include "platform/program_end.h"
#include "sim/cradle_file.h"
#include "sim/pager.h"
#include "support/bitbang_model.h"
#include "support/doubles.h"
#include "support/gpio_model.h"
#include "support/scenario.h"
#include "support/shell_run.h"

namespace qt::test {
namespace {

// Every rig and model in these tests takes its wiring from here, the first row of the table, so
// the model and the back-end under test agree on which pin carries which line.
const PinWiring& cradle_cable() { return pin_wirings()[0]; }

// Looks a chip up in the program's own table, so the tests run on the same rows as the real
// back-end. An unknown name throws, so a misspelt chip fails its test and never runs as another
// chip.
const BitBangChip& chip_named(std::string_view name) {
    for (const BitBangChip& chip : bitbang_chips())
        if (chip.name == name) return chip;
    throw std::invalid_argument("no such chip");
}

// The line states a port's far side is given, one per change, as BitBangModel keeps them.
struct LineStates final : Port {
    // Sits in front of another port and forwards every call to it. Only out() is watched on the
    // way, so the far side behaves as if the recorder were not there.
    explicit LineStates(Port& to) : inner(to) {}
    Port& inner;
    std::vector<std::string> states;
    std::uint8_t last = 0x00;  // the bus free, as every back-end starts
    std::array<std::uint16_t, 2> bios_bases() override { return inner.bios_bases(); }
    void out(std::uint16_t port, std::uint8_t value) override {
        // Only the two low bits count as lines: bit 0 is the clock, bit 1 the data. A write that
        // changes other bits alone adds no state.
        const auto lines = static_cast<std::uint8_t>(value & 0x03);
        // A set bit pulls its line low and is written in lower case, a clear bit leaves it high in
        // upper case. A change from 0x00 to 0x02 records "Cd", and one on to 0x03 records "cd".
        if (lines != last)
            states.push_back(std::string((lines & 1) != 0 ? "c" : "C") + ((lines & 2) != 0 ? "d" : "D"));
        last = lines;
        // Forwarded even when neither line changed, so the inner port gets every write and only
        // the record is shortened.
        inner.out(port, value);
    }
    std::uint8_t in(std::uint16_t port) override { return inner.in(port); }
    void end_pass() override { inner.end_pass(); }
};

// A pager on an FTDI chip's pins.
struct OnFtdi {
    // Puts a simulated pager, a chip model and the cradle under test together, with the same unit
    // and half-period given to the pager and to the cradle. A non-zero read_half_us sets the
    // half-period of the byte read.
    OnFtdi(std::string_view chip, unsigned unit_us, const sim::Memory& memory = {},
           unsigned read_half_us = 0)
        : pager(clock, unit_us, memory, read_half_us) {
        auto owned = std::make_unique<BitBangModel>(pager, clock, chip_named(chip), cradle_cable());
        // Taken before the move below, since the cradle owns the model from then on. The pointer
        // is good for as long as the cradle lives.
        model = owned.get();
        auto started =
            FtdiCradle::start(std::move(owned), cradle_cable(), Phases{unit_us, read_half_us});
        // The start reports a refusal as a string. Throwing it lets a test either expect the
        // reason or fail on it, and no rig exists without a working cradle.
        if (auto* why = std::get_if<std::string>(&started)) throw std::runtime_error(*why);
        cradle = std::move(std::get<std::unique_ptr<FtdiCradle>>(started));
    }
    // The order of the members matters: the pager is built on the clock and the model on both, so
    // the clock comes first. The cradle comes last and so is destroyed first, while what its model
    // refers to still exists.
    TestClock clock;
    sim::Pager pager;
    BitBangModel* model;
    std::unique_ptr<FtdiCradle> cradle;
};

// A pager on three GPIO lines.
constexpr GpioPins header_pins{17, 27, 22};
struct OnGpio {
    // Like the FTDI rig, but the model writes to the pager through the recorder. The cradle is
    // also given the clock, because on GPIO lines it times the phases by its own waits.
    OnGpio(unsigned unit_us, const sim::Memory& memory = {}, unsigned read_half_us = 0)
        : pager(clock, unit_us, memory, read_half_us) {
        auto started = GpioCradle::start(
            std::make_unique<GpioModel>(lines, seen, header_pins, cradle_cable()), header_pins,
            cradle_cable(), Phases{unit_us, read_half_us}, clock);
        if (auto* why = std::get_if<std::string>(&started)) throw std::runtime_error(*why);
        cradle = std::move(std::get<std::unique_ptr<GpioCradle>>(started));
    }
    TestClock clock;
    sim::Pager pager;
    // Must follow the pager it refers to and come before the cradle, whose model holds a reference
    // to it.
    LineStates seen{pager};
    // Kept outside the model, which the cradle owns, so a test can look at the requested lines and
    // set failures from here.
    GpioModelLines lines;
    std::unique_ptr<GpioCradle> cradle;
};

// Each fault becomes a failure of its own that does not stop the test, so one run lists every
// timing or protocol fault the pager saw.
void expect_no_line_fault(const sim::Pager& pager) {
    for (const sim::Fault& f : pager.faults()) ADD_FAILURE() << to_string(f);
}

std::array<std::uint8_t, pager_bytes> pattern() {
    std::array<std::uint8_t, pager_bytes> bytes{};
    // As 37 is odd, any 256 addresses in a row get 256 different values, so a byte stored at a
    // nearby wrong address shows. Address 0 gets 5, address 7 gets 264, cut to 8.
    for (std::size_t n = 0; n < bytes.size(); ++n) bytes[n] = static_cast<std::uint8_t>(n * 37 + 5);
    return bytes;
}

// Works on any rig with a cradle and a pager member. It writes the pattern in one pass, reads it
// back in a second, and ends by checking that the pager saw no fault.
template <typename Rig>
void write_and_read_back(Rig& rig) {
    const auto written = pattern();
    const PassEnd wrote = write_pass(*rig.cradle, ConstPagerBytes(written.data(), pager_bytes));
    EXPECT_FALSE(wrote.port_fault);
    std::array<std::uint8_t, pager_bytes> read{};
    const PassEnd end = read_pass(*rig.cradle, PagerBytes(read.data(), pager_bytes));
    EXPECT_TRUE(end.line_free);
    EXPECT_FALSE(end.port_fault);
    for (std::size_t n = 0; n < pager_bytes; ++n) {
        // Only the first block_bytes of each block_stride addresses are compared; the rest of the
        // stride is passed over.
        if (n % block_stride >= block_bytes) continue;
        EXPECT_EQ(read[n], written[n]) << "address " << n;
        // The pager's own memory is checked as well as the bytes read back, so an error that the
        // write and the read both make, and that would cancel out, still shows.
        EXPECT_EQ(rig.pager.memory()[n], written[n]) << "address " << n;
    }
    expect_no_line_fault(rig.pager);
}

TEST(FtdiCradle, APassWritesAndReadsBackInAFewStreamsAtTheLinkUnit) {
    OnFtdi rig("FT232R", 1000);
    // At 75 kHz a unit of 1000 us is 75 samples long.
    ASSERT_EQ(rig.model->rate_hz, 75'000u);
    EXPECT_EQ(rig.model->output_mask, 0x03);
    // Counted from here, so streams spent on starting the chip do not weigh on the limit for the
    // two passes.
    const std::uint64_t before = rig.model->exchanges;
    write_and_read_back(rig);
    // A block a stream, and the pass's first start: no stream per line change.
    EXPECT_LE(rig.model->exchanges - before, 2u * (pager_blocks + 2));
}

TEST(FtdiCradle, TheHighSpeedChipsRunAtAMegahertz) {
    for (const std::string_view chip : {"FT232H", "FT2232H"}) {
        SCOPED_TRACE(chip);
        // With a unit of 10 us, a rate of 1 MHz gives ten samples a unit, one each microsecond.
        OnFtdi rig(chip, 10);
        EXPECT_EQ(rig.model->rate_hz, 1'000'000u);
        write_and_read_back(rig);
    }
}

// The byte read's clock phases last the half-period asked of them, which the pager checks.
TEST(UsbGpioCradles, TheByteReadHoldsItsHalfPeriod) {
    // The half-period of 3 us is shorter than the 10 us unit, so a back-end that used the unit for
    // every phase would not hold what was asked. The empty braces leave the pager's memory at its
    // default.
    OnFtdi ftdi("FT232H", 10, {}, 3);
    write_and_read_back(ftdi);
    OnGpio gpio(10, {}, 3);
    write_and_read_back(gpio);
}

TEST(FtdiCradle, AChipThatCannotHoldTheUnitIsRefusedWithTheReason) {
    try {
        // The refusal comes out of the rig's constructor as an exception, so the line after this
        // is reached only if the chip was wrongly accepted.
        OnFtdi rig("FT232R", 7);
        ADD_FAILURE() << "an FT232R was given a 7 us unit";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("FT232R (model): an FT232R's bit-bang clock"),
                  std::string::npos)
            << e.what();
    }
}

// GPIO lines move one at a time: where one write moves both, the data moves while the clock is
// low (before it rises, after it falls), as the pager reads such a write.
std::vector<std::string> one_line_at_a_time(const std::vector<std::string>& states) {
    std::vector<std::string> out;
    // Both lines high, the same free bus that LineStates starts from. Otherwise the first state
    // could be split wrongly.
    std::string last = "CD";
    for (const std::string& s : states) {
        // Only a step that moves both lines is split. From "CD" to "cd" the clock falls first, and
        // from "cd" to "CD" the data rises first; both go through "cD", with the clock low.
        if (s[0] != last[0] && s[1] != last[1])
            out.push_back(s[0] == 'C' ? std::string{last[0], s[1]} : std::string{s[0], last[1]});
        out.push_back(s);
        last = s;
    }
    return out;
}

// The same pass through the parallel port and through each back-end: the pager on the far
// side sees the same line states in the same order, and decodes the same transactions.
TEST(UsbGpioCradles, TheLineStatesAreThoseOfTheParallelPort) {
    const auto written = pattern();
    const ConstPagerBytes bytes(written.data(), pager_bytes);
    TestClock clock;
    sim::Pager pager(clock, 1000);
    // The parallel port gives the reference: its line states are recorded here, and its pager's
    // trace is what the other two are held against.
    LineStates port(pager);
    ParallelCradle parallel(port, clock, Phases{1000, 0});
    parallel.take_bases();
    (void)write_pass(parallel, bytes);
    std::array<std::uint8_t, pager_bytes> read{};
    (void)read_pass(parallel, PagerBytes(read.data(), pager_bytes));

    OnFtdi ftdi("FT232R", 1000);
    ftdi.model->keep_states = true;
    // Recording begins after the rig has started, and the list is emptied, so it holds the two
    // passes alone. The GPIO recorder needs no such step for writes that leave both lines free, as
    // it keeps changes only.
    ftdi.model->states.clear();
    OnGpio gpio(1000);
    // The casts give both pointers one type, which the braced list needs. The bytes read are not
    // looked at here; the line states and traces are what count.
    for (Cradle* cradle : {static_cast<Cradle*>(ftdi.cradle.get()), static_cast<Cradle*>(gpio.cradle.get())}) {
        (void)write_pass(*cradle, bytes);
        (void)read_pass(*cradle, PagerBytes(read.data(), pager_bytes));
    }
    // Guards the comparisons below: two empty lists would be equal too, and would prove nothing.
    ASSERT_GT(port.states.size(), 1000u);
    EXPECT_EQ(ftdi.model->states, port.states);
    // A GPIO write moves one line, so the port's list is split first. The FTDI chip sets both
    // lines in one sample and has to match the list as it stands.
    EXPECT_EQ(gpio.seen.states, one_line_at_a_time(port.states));
    EXPECT_EQ(ftdi.pager.trace(), pager.trace());
    EXPECT_EQ(gpio.pager.trace(), pager.trace());
    expect_no_line_fault(ftdi.pager);
    expect_no_line_fault(gpio.pager);
}

TEST(GpioCradle, APassWritesAndReadsBackOnTheLinksOwnWaits) {
    OnGpio rig(1000);
    EXPECT_EQ(rig.lines.requested.size(), 3u);
    EXPECT_EQ(rig.lines.requested.at(header_pins.data_in), GpioModelLines::Use::input);
    // Taken once the rig is built, so the time measured is that of the two passes and not of the
    // start.
    const std::uint64_t start = rig.clock.now_us_;
    write_and_read_back(rig);
    // Two passes of at least 3.2 s and 3.5 s, on the host clock.
    EXPECT_GE(rig.clock.now_us_ - start, 6'700'000u);
}

TEST(GpioCradle, TheLinesAreReleasedWhicheverWayTheProgramEnds) {
    // Declared outside the try block, so it outlives the cradle and can be checked after the
    // unwinding.
    GpioModelLines lines;
    TestClock clock;
    sim::Pager pager(clock, 1000);
    try {
        auto started = GpioCradle::start(std::make_unique<GpioModel>(lines, pager, header_pins, cradle_cable()),
                                         header_pins, cradle_cable(), Phases{}, clock);
        // The cradle moves into a local of the try block, so the exception thrown below destroys
        // it before the handler is entered. That destruction is what has to give the lines back.
        auto cradle = std::move(std::get<std::unique_ptr<GpioCradle>>(started));
        EXPECT_EQ(lines.requested.size(), 3u);
        end_program(1);  // a way out: unwinds to main
    } catch (const ProgramEnd&) {
    }
    EXPECT_TRUE(lines.requested.empty());
    // Three lines were requested, so three releases are expected. The empty map alone would not
    // show a line released twice.
    EXPECT_EQ(lines.releases, 3);
}

TEST(GpioCradle, LinesThatCannotBeHadAreRefusedAndNoneIsKept) {
    struct Case {
        GpioPins pins;
        // The offset that the model reports as held by another program. The value ~0u matches none
        // of the pins, so the first case fails on the line number alone.
        unsigned busy;
        std::string says;
    };
    const Case cases[] = {
        {{17, 27, 60}, ~0u, "gpiochip0 has no line 60 (it has 54)"},
        {{17, 27, 22}, 22, "gpiochip0 line 22: Device or resource busy (another program holds it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        GpioModelLines lines;
        lines.busy_line = c.busy;
        TestClock clock;
        sim::Pager pager(clock, 1000);
        auto started = GpioCradle::start(std::make_unique<GpioModel>(lines, pager, c.pins, cradle_cable()),
                                         c.pins, cradle_cable(), Phases{}, clock);
        // An assertion, as std::get on the next line would throw if a cradle had been started
        // instead.
        ASSERT_TRUE(std::holds_alternative<std::string>(started));
        EXPECT_EQ(std::get<std::string>(started), c.says);
        // In the second case just one of the three lines is busy, so any other line already
        // granted has to be given back on the refusal.
        EXPECT_TRUE(lines.requested.empty());
    }
}

TEST(UsbGpioCradles, AFailedTransferIsThePasssFaultAndTheLineReadsHigh) {
    OnFtdi ftdi("FT232H", 10);
    // Counted from the exchanges already made, so the failure falls within the read pass however
    // many the start took.
    ftdi.model->fail_at_exchange = static_cast<long>(ftdi.model->exchanges) + 3;
    OnGpio gpio(10);
    gpio.lines.fail_after_sets = 40;
    const std::pair<Cradle*, std::string> cradles[] = {
        {ftdi.cradle.get(), "usb bulk write failed"},
        {gpio.cradle.get(), "gpiochip0 line 17: Input/output error"},
    };
    for (const auto& [cradle, says] : cradles) {
        SCOPED_TRACE(says);
        std::array<std::uint8_t, pager_bytes> read{};
        const PassEnd end = read_pass(*cradle, PagerBytes(read.data(), pager_bytes));
        EXPECT_EQ(end.port_fault, says);
        // After the fault the data line reads as high, so every bit of a later byte is 1 and the
        // byte is 0xFF. The pass still runs to its end and leaves no stale data in the buffer.
        EXPECT_EQ(read[40], 0xFF);
        EXPECT_EQ(cradle->end_pass(), std::nullopt);  // told once
    }
}

// What the transfers tell: their ends only.
struct Ends final : TransferView {
    Progress pass(Pass) override { return {}; }
    void refused(Refusal, const std::optional<std::string>&) override { ++refusals; }
    void result(Operation, Outcome, const std::optional<std::string>&) override {}
    void record_lost(const std::optional<std::string>&) override {}
    // Declines another pager, so each call of program_pager programs one and returns, and the
    // test's own loop makes the batch.
    bool program_again(std::uint32_t, const Programmed&) override { return false; }
    bool take_over(const Unfinished&) override { return false; }
    void stepped(std::uint32_t) override {}
    void ended(const TransferEnd& end) override { outcomes.push_back(end.outcome); }
    std::vector<Outcome> outcomes;
    int refusals = 0;
};

// Read, verify, program and a batch stepping capcode 1 from pager to pager, as the screen and
// the shell run them, on each back-end.
template <typename Rig>
void transfers_through(Rig& rig) {
    State st(0x7095);
    st.old_13[pw::password2] = 0x12;
    st.old_12[58] = 0x12;
    // The context holds references to the rig's cradle and clock, so the transfers and the
    // simulated pager share one time.
    TransferContext cx{.st = st, .cradle = *rig.cradle, .clock = rig.clock};
    Ends view;
    EXPECT_EQ(read_pager(cx, view), Outcome::complete);  // a blank pager
    // Verifying straight after the read compares the image just filled with the pager it came
    // from, so the two have to agree.
    EXPECT_EQ(verify_pager(cx, view), Outcome::complete);
    // Set again because the read has replaced the image with the blank pager's bytes.
    st.old_12[58] = 0x12;
    capcode_set(st.old_12, 1, 1'200'000);
    capcode_set(st.old_12, 2, 1'300'000);  // stepping keeps both capcodes in range
    st.flagc = 0;  // capcode 1 steps on after each programming
    for (std::uint32_t capcode = 1'200'000; capcode < 1'200'003; ++capcode) {
        SCOPED_TRACE(capcode);
        EXPECT_EQ(program_pager(cx, view), Outcome::complete);
        Image pager_image{};
        std::copy_n(rig.pager.memory().begin(), 64, pager_image.begin());
        // The pager gets the capcode from before the step: the first round writes 1200000 and
        // leaves 1200001 in the image for the next.
        EXPECT_EQ(capcode_get(pager_image, 1), capcode);
        EXPECT_EQ(rig.pager.memory()[58], 0x12);
    }
    EXPECT_EQ(capcode_get(st.old_12, 1), 1'200'003u);
    // The pager still holds 1200002 from the last round while the image is at 1200003, so a
    // difference is the right outcome here.
    EXPECT_EQ(verify_pager(cx, view), Outcome::verify_differs);  // the image stepped on
    EXPECT_EQ(view.refusals, 0);
    expect_no_line_fault(rig.pager);
}

TEST(UsbGpioCradles, ReadVerifyProgramAndASteppedBatch) {
    {
        SCOPED_TRACE("ftdi");
        OnFtdi rig("FT232H", 10);
        transfers_through(rig);
    }
    {
        SCOPED_TRACE("gpio");
        OnGpio rig(10);
        transfers_through(rig);
    }
}

// The rows of the back-end table say why a cradle cannot be had, before any hardware where
// the name or the options tell.
TEST(UsbGpioBackends, ACradleThatCannotBeHadSaysWhy) {
    // Without either library the refusals would be other than those listed, so the test is skipped
    // rather than failed.
    if (!ftdi_built() || !gpio_built()) GTEST_SKIP() << "a build without libftdi1 or libgpiod";
    struct Case {
        std::string device;
        std::string wiring;
        std::string log;
        std::string says;
    };
    // Each message is compared in full. Where the device or wiring holds an escape character, the
    // message has to show it as the printable text \x1B, so that printing the message cannot drive
    // the terminal.
    const Case cases[] = {
        {"gpio:gpiochip0:1,2", "", "", "--cradle gpio:CHIP:CLOCK,DATA_OUT,DATA_IN needs a chip and "
                                        "three line numbers"},
        {"gpio:gpiochip0:1,2,3", "crossed", "", "--wiring crossed: no such wiring (there are "
                                                 "cradle, plain)"},
        {"gpio:gpiochip0:1,2,3", "", "port.log",
         "--port-log logs a parallel port's accesses; a cradle on GPIO lines has none"},
        {"gpio:/nonexistent/gpiochip0:1,2,3", "", "",
         "gpio chip /nonexistent/gpiochip0: No such file or directory"},
        {"ftdi:0403", "", "", "--cradle ftdi:[VID:PID[:SERIAL|:INDEX]] takes hexadecimal ids"},
        {"gpio:gpiochip0\x1b[2J:1,2,3", "", "",
         "--cradle: 'gpiochip0\\x1B[2J:1,2,3' is no name of a cradle on GPIO lines"},
        {"gpio:gpiochip0:1,2,3", "\x1b[2J", "", "--wiring \\x1B[2J: no such wiring (there are "
                                                 "cradle, plain)"},
        {"ftdi:", "", "port.log",
         "--port-log logs a parallel port's accesses; a cradle on an FTDI chip has none"},
    };
    TempFolder folder;
    const auto back = std::filesystem::current_path();
    // A relative name such as port.log would be opened in the temporary folder, not in the folder
    // the tests were started from.
    std::filesystem::current_path(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        TestClock clock;
        auto opened = open_cradle({.table = cradle_backends(), .device = c.device,
                                   .log_path = c.log, .wiring = c.wiring},
                                  clock);
        ASSERT_TRUE(std::holds_alternative<std::string>(opened));
        EXPECT_EQ(std::get<std::string>(opened), c.says);
    }
    std::filesystem::current_path(back);
}

// A pager kept in a file on an FTDI chip's pins, owned with the chip's model.
class PagerOnPins final : public SyncBitBang {
public:
    // The cradle takes ownership of a single chip object, so this class bundles the pager with the
    // model that refers to it. The calls below go straight to the model.
    PagerOnPins(std::unique_ptr<sim::Pager> pager, Clock& clock)
        : pager_(std::move(pager)), model_(*pager_, clock, chip_named("FT232H"), cradle_cable()) {}
    const BitBangChip& chip() const override { return model_.chip(); }
    std::string device() const override { return model_.device(); }
    std::optional<std::string> start(std::uint8_t mask, std::uint32_t rate) override {
        return model_.start(mask, rate);
    }
    std::optional<std::string> exchange(std::span<const std::uint8_t> out,
                                        std::vector<std::uint8_t>& in) override {
        return model_.exchange(out, in);
    }
    void end_pass() override { model_.end_pass(); }

private:
    // Must stay above model_, which is built from *pager_ and has to be destroyed before it.
    std::unique_ptr<sim::Pager> pager_;
    BitBangModel model_;
};

// A pager kept in a file on three GPIO lines, owned with the chip's model.
class PagerOnLines final : public GpioChip {
public:
    // The record of the lines is owned here too, since no test needs to look at it after a run of
    // the shell.
    explicit PagerOnLines(std::unique_ptr<sim::Pager> pager)
        : pager_(std::move(pager)), model_(lines_, *pager_, header_pins, cradle_cable()) {}
    std::string name() const override { return model_.name(); }
    unsigned line_count() const override { return model_.line_count(); }
    int request_output(unsigned offset, bool level) override {
        return model_.request_output(offset, level);
    }
    int request_input(unsigned offset) override { return model_.request_input(offset); }
    int set(unsigned offset, bool level) override { return model_.set(offset, level); }
    int get(unsigned offset, bool& level) override { return model_.get(offset, level); }
    void release(unsigned offset) override { model_.release(offset); }

private:
    // The model refers to both members above it, so this order builds it last and destroys it
    // first.
    std::unique_ptr<sim::Pager> pager_;
    GpioModelLines lines_;
    GpioModel model_;
};

// Opens the pager file, puts the chip model around it and starts the cradle. A failure at either
// step is passed on as its reason, so it reaches the shell as a real back-end's refusal does.
OpenedCradle open_ftdi_model(const CradleRequest& request) {
    auto pager = sim::open_pager_file(request.name, request.clock, request.phases.unit_us);
    if (auto* error = std::get_if<std::string>(&pager)) return *error;
    auto started = FtdiCradle::start(
        std::make_unique<PagerOnPins>(std::get<std::unique_ptr<sim::Pager>>(std::move(pager)),
                                      request.clock),
        cradle_cable(), request.phases);
    if (auto* error = std::get_if<std::string>(&started)) return *error;
    // The concrete cradle is converted to a pointer to the base, which is the type the result
    // holds.
    return std::unique_ptr<Cradle>(std::get<std::unique_ptr<FtdiCradle>>(std::move(started)));
}

// Takes the same steps as the FTDI opener, but the clock goes to the cradle, which waits on it,
// and not to the chip wrapper.
OpenedCradle open_gpio_model(const CradleRequest& request) {
    auto pager = sim::open_pager_file(request.name, request.clock, request.phases.unit_us);
    if (auto* error = std::get_if<std::string>(&pager)) return *error;
    auto started = GpioCradle::start(
        std::make_unique<PagerOnLines>(std::get<std::unique_ptr<sim::Pager>>(std::move(pager))),
        header_pins, cradle_cable(), request.phases, request.clock);
    if (auto* error = std::get_if<std::string>(&started)) return *error;
    return std::unique_ptr<Cradle>(std::get<std::unique_ptr<GpioCradle>>(std::move(started)));
}

// The shell's read, verify and a batch of three pagers programmed with --step 1, each on a
// pager file behind the chip models, as a row of the back-end table would open them.
TEST(UsbGpioCradles, TheShellReadsVerifiesAndStepsABatchThroughEach) {
    // A copy of the program's table, so the model rows are added for this test alone and the real
    // rows stay as they are.
    std::vector<CradleBackend> table(cradle_backends().begin(), cradle_backends().end());
    table.push_back({"ftdi-model:", "ftdi-model:FILE", "a pager on the FTDI model", open_ftdi_model,
                     nullptr});
    table.push_back({"gpio-model:", "gpio-model:FILE", "a pager on the GPIO model", open_gpio_model,
                     nullptr});
    for (const std::string prefix : {"ftdi-model:", "gpio-model:"}) {
        SCOPED_TRACE(prefix);
        // Each back-end gets a folder of its own, so the image starts again at capcode 1000 and no
        // pager file is left from the round before.
        TempFolder folder;
        const auto back = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        write_bytes(agent_file_name, default_agent_file());
        write_bytes("image.bin", logged_in_image_file(1000));
        for (const std::string pager : {"a.bin", "b.bin", "c.bin"}) {
            write_bytes(pager, std::vector<std::uint8_t>(64, 0));
            // Each run is separate, so the step has to survive in image.bin: a run programs the
            // capcode found there and leaves the next one for the following pager.
            const Ran program = run(program_command,
                                    {"--cradle", prefix + pager, "--step", "1", "image.bin"},
                                    agent_password, table);
            EXPECT_EQ(program.status, 0) << program.err;
        }
        for (const auto& [pager, capcode] :
             {std::pair{"a.bin", 1000u}, std::pair{"b.bin", 1001u}, std::pair{"c.bin", 1002u}}) {
            const auto bytes = read_bytes(pager);
            Image image{};
            std::copy(bytes.begin(), bytes.end(), image.begin());
            EXPECT_EQ(capcode_get(image, 1), capcode) << pager;
        }
        const Ran verify =
            run(verify_command, {"--cradle", prefix + "c.bin", "image.bin"}, agent_password, table);
        // After three steps the image holds 1003 and c.bin 1002, so status 1 is the expected
        // result.
        EXPECT_EQ(verify.status, 1) << "the image stepped on past c.bin's capcode";
        const Ran read = run(read_command, {"--cradle", prefix + "a.bin", "-o", "read.bin"},
                             agent_password, table);
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read_bytes("read.bin")[16], read_bytes("a.bin")[16]);
        // Goes back before the folder's object leaves scope at the end of the round, so the
        // working directory is no longer inside it.
        std::filesystem::current_path(back);
    }
}

}  // namespace
}  // namespace qt::test
