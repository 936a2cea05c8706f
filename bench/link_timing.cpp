// SPDX-License-Identifier: GPL-3.0-or-later
// One programming's link work (check pass, write pass, read-back pass) against the simulated
// pager on the real clock: how close the wall time comes to the waits the link asks for, and
// how much of it the CPU spends, at the default unit and at shorter ones; at unit 0, the CPU
// one programming costs. Run with --benchmark_repetitions=5 for the minimum, median and
// maximum of five programmings. And a whole programming (SPACE) with and without its records.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

#include "asked_waits.h"
#include "editor/transfers.h"
#include "files/records.h"
#include "link/passes.h"
#include "min_max.h"
#include "platform/linux_clock.h"
#include "platform/parallel_cradle.h"
#include "platform/platform.h"
#include "screen/transfer_texts.h"
#include "sim/pager.h"

namespace {

using namespace qt;

struct Silent final : Speaker {
    void tone(unsigned) override {}
    void off() override {}
};
struct NoKeys final : KeySource {
    bool waiting() override { return false; }
    std::uint16_t next() override { return key::enter; }
};

double seconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void programming(benchmark::State& state) {
    const auto unit_us = static_cast<unsigned>(state.range(0));
    AskedWaits clock;
    Console console;
    NoKeys keys;
    Keyboard keyboard(keys, console);
    Silent speaker;
    sim::Pager pager(clock, unit_us);
    ParallelCradle cradle(pager, clock, {.unit_us = unit_us}, pager.bios_bases());
    State st(0x7095);
    // As the transfer screens do: a mark and the screen shown before each block.
    const Progress show_mark = [&console](int block) {
        console.go_to(62 + block, 20);
        console.put(std::string(1, transfer_text::mark_write));
        console.flush();
    };
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        read_pass(cradle, PagerBytes(st.old_16.data(), pager_bytes), show_mark);
        write_pass(cradle, ConstPagerBytes(st.old_12.data(), pager_bytes), show_mark);
        read_pass(cradle, PagerBytes(st.old_16.data(), pager_bytes), show_mark);
        wall += seconds(CLOCK_MONOTONIC) - w0;
        cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
    const auto n = static_cast<double>(state.iterations());
    if (unit_us > 0)
        state.counters["wall_per_wait"] = wall / (1e-6 * static_cast<double>(clock.asked_us));
    state.counters["cpu_per_wall"] = cpu / wall;
    state.counters["cpu_ms"] = cpu * 1e3 / n;
    state.counters["faults"] = static_cast<double>(pager.faults().size());
}

// SPACE at the 1 ms unit, its result's pause included: records kept in a fresh folder (1) or
// none (0).
void space_with_records(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path folder =
        fs::temp_directory_path() / ("qtprog-bench-" + std::to_string(getpid()));
    fs::create_directory(folder);
    fs::current_path(folder);
    LinuxClock clock;
    Console console;
    NoKeys keys;
    Keyboard keyboard(keys, console);
    Silent speaker;
    sim::Pager pager(clock, 1000);
    ParallelCradle cradle(pager, clock, Phases{});
    Platform pf{console, keyboard, clock, speaker, cradle};
    State st(0x7095);
    FileRecords records;
    System sys{st, pf, state.range(0) != 0 ? &records : nullptr};
    for (auto _ : state) outepr(sys);
    state.counters["faults"] = static_cast<double>(pager.faults().size());
    fs::current_path(previous);
    fs::remove_all(folder);
}

// One programming per run at each unit; at unit 0 as many as it takes to see the CPU.
BENCHMARK(programming)
    ->Arg(1000)
    ->Arg(100)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most);
BENCHMARK(space_with_records)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most);
BENCHMARK(programming)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most);

}  // namespace

BENCHMARK_MAIN();
