// SPDX-License-Identifier: GPL-3.0-or-later
// The least and the most of a benchmark's repetitions, beside the median it gives itself.
#pragma once

#include <algorithm>
#include <vector>

namespace qt {

inline double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace qt
