// SPDX-License-Identifier: GPL-3.0-or-later
// A hands-free batch on simulated cradles at the default unit on the real clock: the pagers per
// hour of one cradle and of two side by side in one run (goal: two at least 1.9 times one),
// and for each cradle's link its wall time per programming against the waits it asked for
// (goal: within 1.01). Each cradle runs on its own thread, as the shell's program --watch runs
// them, with one batch and one set of records; its hand puts the next blank pager in as soon
// as the watch has seen the last one out. Run with --benchmark_repetitions=5 for the minimum,
// median and maximum of five runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "asked_waits.h"
#include "files/records.h"
#include "link/transfer.h"
#include "link/watch.h"
#include "min_max.h"
#include "platform/parallel_cradle.h"
#include "sim/cradle_file.h"
#include "sim_folder.h"

namespace {

using namespace qt;
using Moment = std::chrono::steady_clock::time_point;

constexpr unsigned unit_us = 1000;
constexpr int pagers_per_cradle = 3;
// Far longer than the batch takes: a cradle that hangs ends the run as a failure.
constexpr auto given_up_after = std::chrono::minutes(3);

double seconds_between(Moment from, Moment to) {
    return std::chrono::duration<double>(to - from).count();
}

// Nobody to ask or show anything: a duplicate is refused, as the shell refuses it.
struct QuietView final : TransferView {
    Progress pass(Pass) override { return {}; }
    void refused(Refusal, const std::optional<std::string>&) override {}
    void result(Operation, Outcome, const std::optional<std::string>&) override {}
    void record_lost(const std::optional<std::string>&) override {}
    bool program_again(std::uint32_t, const Programmed&) override { return false; }
    bool take_over(const Unfinished&) override { return false; }
    void stepped(std::uint32_t) override {}
    void ended(const TransferEnd&) override {}
};

// One simulated cradle with its own link clock, counting the waits its link asks for, and the
// sleeping clock of its watch; made on the main thread, as the shell makes its cradles.
class SimCradle {
public:
    explicit SimCradle(std::string file) : file_(std::move(file)) {
        put_pager_in(file_);  // then out: a missing file would be a blank pager from the start
        auto opened = sim::open_pager_file(file_, clock_, unit_us);
        if (auto* error = std::get_if<std::string>(&opened)) throw std::runtime_error(*error);
        pager_ = std::move(std::get<std::unique_ptr<sim::Pager>>(opened));
        take_pager_out(file_);
        cradle_.emplace(*pager_, clock_, Phases{.unit_us = unit_us}, pager_->bios_bases());
    }

    // The batch and the records every cradle shares.
    void share(Records& records, Batch& batch) {
        records_ = &records;
        batch_ = &batch;
    }

    // Puts pagers in one after another until `pagers` are programmed complete or over().
    void run(int pagers, const std::function<bool()>& over) {
        CradleWatch watch(*cradle_, looking_);
        TransferContext cx{st_, *cradle_, clock_, records_, batch_};
        QuietView view;
        while (complete < pagers) {
            put_pager_in(file_);
            if (!watch.wait_for_pager(over)) return;
            const Moment start = std::chrono::steady_clock::now();
            const std::uint64_t asked_before = clock_.asked_us;
            const Outcome outcome = program_pager(cx, view);
            wall_s += seconds_between(start, std::chrono::steady_clock::now());
            asked_s += 1e-6 * static_cast<double>(clock_.asked_us - asked_before);
            if (outcome != Outcome::complete) return;
            ++complete;
            take_pager_out(file_);
            if (!watch.wait_until_taken_out(over)) return;
        }
    }
    std::size_t faults() const { return pager_->faults().size(); }

    int complete = 0;
    double wall_s = 0;   // in its programmings
    double asked_s = 0;  // the waits its link asked for in them

private:
    std::string file_;
    AskedWaits clock_;
    SleepingClock looking_;
    std::unique_ptr<sim::Pager> pager_;
    std::optional<ParallelCradle> cradle_;
    State st_{0x7095};
    Records* records_ = nullptr;
    Batch* batch_ = nullptr;
};

struct BatchRun {
    double pagers_per_hour = 0;
    double worst_wall_per_wait = 0;  // of its links
    bool whole = true;               // every pager complete, no fault of the line
};

// One stepped batch and its records for the whole run, so that no capcode goes out twice.
struct Shared {
    explicit Shared(const State& first) { batch.step({.capcode1 = true}, first); }
    FileRecords records;
    Batch batch{{}, false, &records};
};

// pagers_per_cradle pagers on each of `cradles` cradles, timed from the first pager put in to
// the last seen out.
BatchRun batch_on(const SimFolder& folder, Shared& shared, std::size_t cradles) {
    std::vector<std::unique_ptr<SimCradle>> rigs;
    for (std::size_t i = 0; i < cradles; ++i) {
        rigs.push_back(
            std::make_unique<SimCradle>(folder.pager_file("cradle" + std::to_string(i))));
        rigs.back()->share(shared.records, shared.batch);
    }

    const Moment start = std::chrono::steady_clock::now();
    const auto over = [start] { return std::chrono::steady_clock::now() - start > given_up_after; };
    {
        std::vector<std::jthread> threads;
        threads.reserve(rigs.size());
        for (auto& rig : rigs)
            threads.emplace_back([&rig, &over] { rig->run(pagers_per_cradle, over); });
    }
    const double elapsed = seconds_between(start, std::chrono::steady_clock::now());

    BatchRun run;
    int pagers = 0;
    for (const auto& rig : rigs) {
        pagers += rig->complete;
        run.worst_wall_per_wait = std::max(run.worst_wall_per_wait, rig->wall_s / rig->asked_s);
        run.whole = run.whole && rig->complete == pagers_per_cradle && rig->faults() == 0;
    }
    run.pagers_per_hour = 3600 * pagers / elapsed;
    return run;
}

void one_and_two_cradles(benchmark::State& state) {
    const SimFolder folder;
    BatchRun one, two;
    for (auto _ : state) {
        Shared shared{State(0x7095)};
        one = batch_on(folder, shared, 1);
        two = batch_on(folder, shared, 2);
    }
    if (!one.whole || !two.whole) state.SkipWithError("a pager failed or the line was broken");
    state.counters["one_per_hour"] = one.pagers_per_hour;
    state.counters["two_per_hour"] = two.pagers_per_hour;
    state.counters["two_vs_one"] = two.pagers_per_hour / one.pagers_per_hour;
    state.counters["one_wall_per_wait"] = one.worst_wall_per_wait;
    state.counters["two_wall_per_wait"] = two.worst_wall_per_wait;
}

BENCHMARK(one_and_two_cradles)->Apply([](auto* b) { once_in_seconds(b); });

}  // namespace

BENCHMARK_MAIN();
