#pragma once
// Exponential time weighting of the level recorders, in the arithmetic of the
// build it is compiled into: the weights, the running mean square of one
// channel, and the block statistics in decibels.
//
// With a time constant of p q samples: alpha = exp((-1/q)/p), beta = 1 -
// alpha, gamma = 1 - beta (not alpha itself), and per sample
//   y(m) = beta u(m)^2 + gamma y(m-1),
// starting from the channel's state.  The builds with FMA fuse gamma y(m-1)
// with the sum.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "sorvel/build.hpp"
#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS::level {

struct Weights {
  double beta, gamma;
};

inline Weights weights(double p, double q) {
  const double alpha = std::exp((-1.0 / q) / p);
  const double beta = 1.0 - alpha;
  return {beta, 1.0 - beta};
}

// The mean square after a sample u, from the one before it.
inline double weigh(const Weights& w, double u, double prev) {
  const double e = w.beta * (u * u);
  if constexpr (kFused) return std::fma(w.gamma, prev, e);
  else return e + w.gamma * prev;
}

// Largest, smallest and sum of a channel's mean squares.  An element
// replaces the largest only when it is greater and the smallest only when it
// is smaller, so NaN elements never count.
struct Stats {
  double max = -INFINITY, min = INFINITY, sum = 0.0;
  void add(double y) {
    max = y > max ? y : max;
    min = y < min ? y : min;
    sum += y;
  }
};

// Stats as three doubles: largest, smallest, sum.
inline void store(const Stats& st, double* out) {
  out[0] = st.max;
  out[1] = st.min;
  out[2] = st.sum;
}

// The running mean square of one channel, from its state, with the
// statistics of the values it has taken when kStats.
template <bool kStats>
struct Running {
  static constexpr bool kWithStats = kStats;
  Weights w;
  double prev;
  Stats stats;
  double next(double u) {
    prev = weigh(w, u, prev);
    if constexpr (kStats) stats.add(prev);
    return prev;
  }
};

// Runs the block u(0 ... M-1) of one channel through `run`, which calls
// step(m, u(m)) for every sample in order, starting from *state; leaves the
// last mean square in *state (an empty block leaves the state as it was)
// and, with `stats` not null, the block's largest, smallest and sum in
// stats[0 ... 2].  The mean squares go into y.
template <class Run>
inline void record(const Weights& w, double* y, int64_t M, double* state, double* stats,
                   Run run) {
  auto go = [&](auto r) {
    run([&](int64_t m, double u) { y[m] = r.next(u); });
    if (M >= 1) *state = r.prev;
    if constexpr (decltype(r)::kWithStats) store(r.stats, stats);
  };
  if (stats) go(Running<true>{w, *state, {}});
  else go(Running<false>{w, *state, {}});
}

// The mean squares y of N channels of M samples of u (column-major; u may be
// y), each from row 1 of its column of the 2 x N state, which is left
// holding the channel's last mean square; with `stats` not null, each
// channel's largest, smallest and sum go into stats(1 ... 3, j).  Four
// channels at a time share one pass over the rows, so that their
// recurrences overlap; each channel's values are those of running it alone.
inline void columns(const Weights& w, const double* u, double* y, int64_t M, int64_t N,
                    double* state, double* stats) {
  constexpr int C = 4;
  auto group = [&](int64_t j0, auto width, auto with_stats) {
    constexpr int n = decltype(width)::value;
    Running<decltype(with_stats)::value> r[n];
    for (int c = 0; c < n; ++c) r[c] = {w, state[2 * (j0 + c)], {}};
    for (int64_t m = 0; m < M; ++m)
#pragma GCC unroll 4
      for (int c = 0; c < n; ++c) y[(j0 + c) * M + m] = r[c].next(u[(j0 + c) * M + m]);
    for (int c = 0; c < n; ++c) {
      if (M >= 1) state[2 * (j0 + c)] = r[c].prev;
      if constexpr (decltype(with_stats)::value) store(r[c].stats, stats + 3 * (j0 + c));
    }
  };
  auto run = [&](auto with_stats) {
    int64_t j = 0;
    for (; j + C <= N; j += C) group(j, std::integral_constant<int, C>{}, with_stats);
    for (; j < N; ++j) group(j, std::integral_constant<int, 1>{}, with_stats);
  };
  if (stats) run(std::true_type{});
  else run(std::false_type{});
}

// The statistics of N channels of M mean squares each, stats(1 ... 3, j) as
// store() left them, into single-precision decibels: out(1, j) = 10 log10 of
// the largest, out(2, j) of the smallest, out(3, j) of the mean (the sum
// times 1/M), each formed in double; stats is overwritten.  The statistics
// of an empty block are those of no elements: the most negative and the
// largest finite double, and a mean of 0 times 1/0.
inline void decibels(double* stats, int64_t M, int64_t N, float* out) {
  const double r = 1.0 / double(M);
  for (int64_t j = 0; j < N; ++j) {
    double* s = stats + 3 * j;
    if (M < 1) s[0] = -DBL_MAX, s[1] = DBL_MAX, s[2] = 0.0;
    s[2] = s[2] * r;
  }
  vmath::map(stats, stats, 3 * N, [](vmath::vd v) { return vmath::log10(v); });
  for (int64_t i = 0; i < 3 * N; ++i) out[i] = float(10.0 * stats[i]);
}

}  // namespace sorvel::SORVEL_NS::level
