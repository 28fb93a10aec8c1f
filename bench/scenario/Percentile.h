#pragma once
// Percentiles of frame times, shared by the whole-game benchmarks.
#include <algorithm>
#include <cmath>
#include <vector>

namespace scenario {

// The p-th fraction (0.5 median, 0.95, 0.99) of `v`, between neighbouring samples.
inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = p * double(v.size() - 1);
  const size_t lo = size_t(std::floor(at)), hi = std::min(v.size() - 1, lo + 1);
  return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

}  // namespace scenario
