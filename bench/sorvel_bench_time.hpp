#pragma once
// Timing for the C++ benchmarks: the median wall time of several runs.
#include <algorithm>
#include <chrono>
#include <vector>

namespace sorvel::bench {

// The median time in seconds of `runs` calls of f().
template <class F>
double median_seconds(int runs, F&& f) {
  std::vector<double> t;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace sorvel::bench
