// SPDX-License-Identifier: GPL-3.0-or-later
// The hands-free watch on a simulated cradle opened as the shell opens it, at the default unit
// on the real clock: the CPU of the watching thread while the cradle stays empty (goal 1 % of
// its wall time), and how soon a pager put in starts its programming, from the rename that
// puts it in to the start of the check pass (goal 0.5 s), for pagers put in at random moments.
// Run with --benchmark_repetitions=5 for the minimum, median and maximum of five runs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "app/cradle_rig.h"
#include "files/records.h"
#include "link/transfer.h"
#include "link/watch.h"
#include "min_max.h"
#include "sim_folder.h"

namespace {

using namespace qt;
using Moment = std::chrono::steady_clock::time_point;

constexpr unsigned unit_us = 1000;
constexpr auto idle_for = std::chrono::seconds(10);
constexpr int pagers_put_in = 20;
// Between a pager seen out and the next put in: longer than a look's period, so the moments
// fall anywhere in it.
constexpr int most_apart_ms = 1000;

double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds_between(Moment from, Moment to) {
    return std::chrono::duration<double>(to - from).count();
}

// An empty simulated cradle, its rig opened as the shell's program opens it, on the main
// thread as there (the precise clock's timer slack is then every cradle thread's).
std::unique_ptr<CradleRig> empty_rig(const std::string& file) {
    put_pager_in(file);  // a missing file would be a blank pager in the cradle from the start
    auto opened = CradleRig::open(cradle_backends(), "sim:" + file, true, {.unit_us = unit_us});
    if (auto* error = std::get_if<std::string>(&opened)) throw std::runtime_error(*error);
    auto rig = std::move(std::get<std::unique_ptr<CradleRig>>(opened));
    rig->cradle().take_bases();
    take_pager_out(file);
    return rig;
}

void idle_cpu(benchmark::State& state) {
    const SimFolder folder;
    const auto rig = empty_rig(folder.pager_file("cradle"));
    CradleWatch watch(rig->cradle(), rig->looking_clock());
    double cpu = 0, wall = 0;
    bool seen = false;
    for (auto _ : state) {
        std::jthread([&] {
            const Moment start = std::chrono::steady_clock::now();
            const double cpu_start = thread_cpu_seconds();
            seen = watch.wait_for_pager(
                [&] { return std::chrono::steady_clock::now() - start >= idle_for; });
            cpu = thread_cpu_seconds() - cpu_start;
            wall = seconds_between(start, std::chrono::steady_clock::now());
        }).join();
    }
    if (seen) state.SkipWithError("a pager was seen in the empty cradle");
    state.counters["cpu_percent"] = 100 * cpu / wall;
}

// The programming is cut short where its check pass starts: the moment measured.
struct CheckStarted {};

class CheckPassView final : public TransferView {
public:
    Progress pass(Pass pass) override {
        if (pass == Pass::check) {
            const std::lock_guard lock(mutex_);
            started_ = std::chrono::steady_clock::now();
            changed_.notify_all();
            throw CheckStarted{};
        }
        return {};
    }
    void refused(Refusal, const std::optional<std::string>&) override {}
    void result(Operation, Outcome, const std::optional<std::string>&) override {}
    void record_lost(const std::optional<std::string>&) override {}
    bool program_again(std::uint32_t, const Programmed&) override { return false; }
    bool take_over(const Unfinished&) override { return false; }
    void stepped(std::uint32_t) override {}
    void ended(const TransferEnd&) override {}

    void seen_out() {
        const std::lock_guard lock(mutex_);
        out_ = true;
        changed_.notify_all();
    }
    // Waits for the check pass to start, or for the watch to see the pager out.
    Moment check_started() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_.has_value(); });
        return *std::exchange(started_, std::nullopt);
    }
    void wait_until_seen_out() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return out_; });
        out_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Moment> started_;
    bool out_ = false;
};

void pager_seen(benchmark::State& state) {
    const SimFolder folder;
    const std::string file = folder.pager_file("cradle");
    const auto rig = empty_rig(file);
    // As a stepped batch with its records, so the work before the check pass is all there.
    FileRecords records;
    Batch batch({}, false, &records);
    batch.step({.capcode1 = true}, rig->st());
    TransferContext cx = rig->context(&records, &batch);
    CradleWatch watch(rig->cradle(), rig->looking_clock());
    CheckPassView view;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> apart_ms(0, most_apart_ms);
    std::vector<double> latencies;

    for (auto _ : state) {
        std::atomic<bool> over = false;
        const auto is_over = [&over] { return over.load(); };
        std::jthread watching([&] {
            while (watch.wait_for_pager(is_over)) {
                try {
                    (void)program_pager(cx, view);
                } catch (const CheckStarted&) {
                }
                if (!watch.wait_until_taken_out(is_over)) break;
                view.seen_out();
            }
        });
        for (int n = 0; n < pagers_put_in; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(apart_ms(random)));
            const Moment put_in = std::chrono::steady_clock::now();
            put_pager_in(file);
            latencies.push_back(seconds_between(put_in, view.check_started()));
            take_pager_out(file);
            view.wait_until_seen_out();
        }
        over = true;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["seen_ms_min"] = 1e3 * latencies.front();
    const std::size_t half = latencies.size() / 2;
    state.counters["seen_ms_median"] = 1e3 * (latencies[half - 1] + latencies[half]) / 2;
    state.counters["seen_ms_max"] = 1e3 * latencies.back();
}

BENCHMARK(idle_cpu)->Apply([](auto* b) { once_in_seconds(b); });
BENCHMARK(pager_seen)->Apply([](auto* b) { once_in_seconds(b); });

}  // namespace

BENCHMARK_MAIN();
