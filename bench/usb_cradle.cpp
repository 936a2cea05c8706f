// SPDX-License-Identifier: GPL-3.0-or-later
// One programming's link work (check pass, write pass, read-back pass) through the FTDI
// back-end, against the same through the parallel port at the 1 ms unit. The FTDI chip is the
// model of synchronous bit-bang with the simulated pager on its pins, on virtual time: what the
// host spends is the rendering and decoding (a chip that answers at once) and, beside it, the
// same with the model's own work. The waveform's length against the waits the link mandates
// says whether every wait is its whole periods and no more. Run with
// --benchmark_repetitions=5 for the minimum, median and maximum of five programmings.
#include <benchmark/benchmark.h>
#include <time.h>

#include "asked_waits.h"
#include "link/passes.h"
#include "min_max.h"
#include "platform/ftdi_cradle.h"
#include "platform/parallel_cradle.h"
#include "sim/pager.h"
#include "support/bitbang_model.h"
#include "support/doubles.h"

namespace {

using namespace qt;

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The waits a cradle is asked for, in units, on their way to it.
class CountedWaits final : public Cradle {
public:
    explicit CountedWaits(Cradle& to) : to_(to) {}
    void take(bool c, bool d) override { to_.take(c, d); }
    void lines(bool c, bool d) override { to_.lines(c, d); }
    void release(bool c) override { to_.release(c); }
    void clock(bool high) override { to_.clock(high); }
    bool sample() override { return to_.sample(); }
    void hold() override { to_.hold(); }
    void wait(unsigned n) override {
        units += n;
        to_.wait(n);
    }
    void wait(unsigned n, const std::function<void()>& meanwhile) override {
        units += n;
        to_.wait(n, meanwhile);
    }
    Samples run(const LineBlock& block) override {
        for (const LineStep& s : block.steps())
            if (s.op == LineStep::Op::wait) units += s.units;
        return to_.run(block);
    }
    void flush() override { to_.flush(); }
    std::optional<std::string> end_pass() override { return to_.end_pass(); }
    const Phases& phases() const override { return to_.phases(); }

    std::uint64_t units = 0;

private:
    Cradle& to_;
};

// A chip that plays nothing: the host's own share of a stream.
class AtOnce final : public SyncBitBang {
public:
    explicit AtOnce(const BitBangChip& chip) : chip_(chip) {}
    const BitBangChip& chip() const override { return chip_; }
    std::string device() const override { return std::string(chip_.name); }
    std::optional<std::string> start(std::uint8_t, std::uint32_t) override { return std::nullopt; }
    std::optional<std::string> exchange(std::span<const std::uint8_t> out,
                                        std::vector<std::uint8_t>& in) override {
        in.assign(out.size(), 0x00);
        return std::nullopt;
    }

private:
    BitBangChip chip_;
};

void programming(Cradle& cradle, State& st) {
    (void)read_pass(cradle, PagerBytes(st.old_16.data(), pager_bytes));
    (void)write_pass(cradle, ConstPagerBytes(st.old_12.data(), pager_bytes));
    (void)read_pass(cradle, PagerBytes(st.old_16.data(), pager_bytes));
}

// range(0): the chip (0 FT232H, 1 FT232R); range(1): 1 with the model and the pager, 0 with a
// chip that answers at once.
void ftdi_programming(benchmark::State& state) {
    constexpr unsigned unit_us = 1000;
    const BitBangChip& chip = bitbang_chips()[state.range(0) == 0 ? 0 : 2];
    const bool modelled = state.range(1) != 0;
    test::TestClock clock;
    sim::Pager pager(clock, unit_us);
    const PinWiring& wiring = pin_wirings()[0];
    std::unique_ptr<SyncBitBang> device;
    if (modelled)
        device = std::make_unique<test::BitBangModel>(pager, clock, chip, wiring);
    else
        device = std::make_unique<AtOnce>(chip);
    auto started = FtdiCradle::start(std::move(device), wiring, Phases{unit_us, 0});
    auto& ftdi = *std::get<std::unique_ptr<FtdiCradle>>(started);
    CountedWaits counted(ftdi);
    State st(0x7095);
    const std::uint64_t periods0 = ftdi.periods_sent(), streams0 = ftdi.streams_sent();
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = cpu_seconds();
        programming(counted, st);
        cpu += cpu_seconds() - c0;
    }
    const auto n = static_cast<double>(state.iterations());
    const auto& bb = ftdi.bitbang_clock();
    const auto periods = static_cast<double>(ftdi.periods_sent() - periods0);
    const auto mandated = static_cast<double>(counted.units * bb.periods_per_unit);
    state.counters["cpu_ms"] = cpu * 1e3 / n;
    state.counters["clock_khz"] = bb.rate_hz / 1e3;
    state.counters["waveform_per_wait"] = periods / mandated;
    state.counters["streams"] = static_cast<double>(ftdi.streams_sent() - streams0) / n;
    state.counters["faults"] = static_cast<double>(pager.faults().size());
}

// The parallel port at the 1 ms unit, its waits on the real clock.
void parallel_programming(benchmark::State& state) {
    AskedWaits clock;
    sim::Pager pager(clock, 1000);
    ParallelCradle cradle(pager, clock, Phases{1000, 0});
    cradle.take_bases();
    State st(0x7095);
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = cpu_seconds();
        programming(cradle, st);
        cpu += cpu_seconds() - c0;
    }
    state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["faults"] = static_cast<double>(pager.faults().size());
}

BENCHMARK(ftdi_programming)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most);
BENCHMARK(parallel_programming)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most);

}  // namespace

BENCHMARK_MAIN();
