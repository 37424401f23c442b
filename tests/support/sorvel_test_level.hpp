#pragma once
// Test support: the level recorders' time weighting written straight from
// its equations, in the plain arithmetic of the SSE2 build or the fused
// arithmetic of the builds with FMA, and their statistics in decibels.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sorvel_test_compare.hpp"

namespace sorvel::testing {

struct LevelRef {
  bool fused;

  // y(m) = beta u(m)^2 + gamma y(m-1) over the columns of an M x N block u,
  // from row 1 of the 2 x N state, which is left holding y(M) (an empty
  // block leaves it).  stats: 3 x N decibels of the largest, smallest and
  // mean y of each column, the mean as sum times 1/M.
  void record(const std::vector<double>& u, int64_t M, int64_t N, double p, double q,
              std::vector<double>& state, std::vector<double>& y,
              std::vector<float>& stats) const {
    const double alpha = std::exp((-1.0 / q) / p), beta = 1.0 - alpha, gamma = 1.0 - beta;
    y.assign(M * N, 0.0);
    stats.assign(3 * N, 0.0f);
    for (int64_t j = 0; j < N; ++j) {
      double prev = state[2 * j];
      double mx = M ? -INFINITY : -DBL_MAX, mn = M ? INFINITY : DBL_MAX, sum = 0.0;
      for (int64_t m = 0; m < M; ++m) {
        const double e = beta * (u[j * M + m] * u[j * M + m]);
        prev = fused ? std::fma(gamma, prev, e) : e + gamma * prev;
        y[j * M + m] = prev;
        if (prev > mx) mx = prev;
        if (prev < mn) mn = prev;
        sum += prev;
      }
      if (M) state[2 * j] = prev;
      const double v[3] = {mx, mn, sum * (1.0 / double(M))};
      for (int i = 0; i < 3; ++i) stats[3 * j + i] = float(10.0 * std::log10(v[i]));
    }
  }
};

// Single-precision decibels that agree to one unit in the last place (the
// builds take the vector logarithm in double before rounding to single);
// infinities and NaNs must match exactly.
inline ::testing::AssertionResult decibels_agree(const float* got, const std::vector<float>& want) {
  for (size_t i = 0; i < want.size(); ++i) {
    const float a = got[i], b = want[i];
    if ((std::isnan(a) && std::isnan(b)) || a == b) continue;
    if (std::isfinite(b) && std::abs(a - b) <= std::abs(b) * FLT_EPSILON) continue;
    return ::testing::AssertionFailure() << a << " vs " << b << " at element " << i;
  }
  return ::testing::AssertionSuccess();
}

// What a level recorder left against the reference: mean squares and level
// state bit for bit, nothing written past the mean squares (`guard`), the
// statistics (when asked for) to single precision, and nothing written past
// them or, when not asked for, at all (`stats_guard`).
inline void expect_recording(const std::vector<double>& y, const std::vector<double>& state,
                             const std::vector<float>& stats, const std::vector<double>& want_y,
                             const std::vector<double>& want_state,
                             const std::vector<float>* want_stats, double guard,
                             float stats_guard) {
  EXPECT_TRUE(same_array(y.data(), want_y.data(), want_y.size()));
  EXPECT_TRUE(same_array(state, want_state));
  EXPECT_TRUE(guards_intact(y, want_y.size(), guard));
  if (want_stats) {
    EXPECT_TRUE(decibels_agree(stats.data(), *want_stats));
  }
  for (size_t i = want_stats ? want_stats->size() : 0; i < stats.size(); ++i)
    EXPECT_EQ(stats[i], stats_guard);
}

}  // namespace sorvel::testing
