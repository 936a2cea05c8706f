// SPDX-License-Identifier: GPL-3.0-or-later
// The least and the most of a benchmark's repetitions, beside the median it gives itself.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace qt {

inline double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// A whole run timed once per repetition, on the wall clock, in seconds, with its least and most.
inline benchmark::internal::Benchmark* once_in_seconds(benchmark::internal::Benchmark* b) {
    return b->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->ComputeStatistics("min", least)
        ->ComputeStatistics("max", most);
}

}  // namespace qt
