// SPDX-License-Identifier: GPL-3.0-or-later
// The duplicate guard's index over a transfer log of 100,000 lines: built once at start-up
// (goal 100 ms), then one lookup per programming (goal 1 ms), and the look after a line was
// appended by another instance.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/records.h"

namespace {

using namespace qt;

// Fills a temporary folder with a synthetic log and times FileRecords answering for a capcode
// written there. One benchmark makes a new records object in each iteration, so building the index
// counts; the other keeps one object and appends a line, untimed, before each timed lookup. The
// log is opened by a relative name, so the folder must stay current throughout.
constexpr int log_lines = 100'000;

std::string line(int n) {
    return "2026-12-25T10:00:00+01:00,program," +
           std::string(n % 10 == 0 ? "verify differs" : "complete") + "," +
           std::to_string(1'000'000 + n) +
           ",ON,8,OFF,8,OFF,8,OFF,8,OFF,8,OFF,153475000Hz,1200,12,backups/" + std::to_string(n) +
           "\r\n";
}

// A folder holding the log, current while the benchmark runs.
struct LogFolder {
    // The initialiser of previous runs before the constructor's body changes directory, so it
    // holds the folder to return to.
    std::filesystem::path path, previous = std::filesystem::current_path();
    LogFolder() {
        std::string name =
            (std::filesystem::temp_directory_path() / "qtprog-bench-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        path = name;
        std::filesystem::current_path(path);
        std::ofstream log(log_name, std::ios::binary);
        log << "time,operation,outcome,capcode 1,capcode 1 enable,capcode 2,capcode 2 enable,"
               "capcode 3,capcode 3 enable,capcode 4,capcode 4 enable,capcode 5,capcode 5 enable,"
               "capcode 6,capcode 6 enable,frequency,baud rate,agent code,backup\r\n";
        for (int n = 1; n <= log_lines; ++n) log << line(n);
    }
    ~LogFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;
};

void start_up_index(benchmark::State& state) {
    const LogFolder folder;
    for (auto _ : state) {
        FileRecords records;
        benchmark::DoNotOptimize(records.look_up(1'000'001).programmed.has_value());
    }
}
BENCHMARK(start_up_index)->Unit(benchmark::kMillisecond);

void lookup_after_an_append(benchmark::State& state) {
    const LogFolder folder;
    FileRecords records;
    (void)records.look_up(1'000'001);
    int n = log_lines;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block closes the stream, which flushes the line to the file before timing
            // resumes.
            std::ofstream log(log_name, std::ios::binary | std::ios::app);
            log << line(++n);
        }
        state.ResumeTiming();
        // The first timed lookup asks for 1,100,001, a capcode that was not in the log at the
        // untimed lookup.
        benchmark::DoNotOptimize(
            records.look_up(static_cast<std::uint32_t>(1'000'000 + n)).programmed.has_value());
    }
}
BENCHMARK(lookup_after_an_append)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
