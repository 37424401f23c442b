// vk_levelrecorder_expavg's routine in every build this processor runs,
// against the time weighting written out in the arithmetic each build must
// use: mean squares and states bit for bit, statistics to the last bit of
// single precision, nothing written outside the arrays.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_level.hpp"

namespace {

using namespace sorvel::testing;
using Fn = decltype(&sorvel::sse2::COMPUTE);

auto builds() { return two_builds<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }

constexpr double kGuard = -4242.0;
constexpr int64_t kPad = 3;

struct Rec {
  int64_t M, N;
  std::vector<double> x, y, state, work;
  std::vector<float> stats;
  Rec(int64_t M_, int64_t N_, std::mt19937& g) : M(M_), N(N_) {
    std::normal_distribution<double> d;
    x.resize(M * N);
    for (auto& v : x) v = d(g);
    y.assign(M * N + kPad, kGuard);
    state.assign(2 * N + kPad, kGuard);
    for (int64_t j = 0; j < N; ++j) state[2 * j] = std::abs(d(g));
    work.assign(3 * N + 1, 0.0);
    stats.assign(3 * N + kPad, -7.0f);
  }
  void run(Fn fn, double p, double q, bool with_stats = true) {
    fn(x.data(), y.data(), M, N, p, q, state.data(), with_stats ? stats.data() : nullptr,
       work.data());
  }
};

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_levelrecorder_expavg, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
}

// Sizes with M and N of 0 and 1, time constants short and long: mean
// squares and states as the reference has them, row 2 of the state and
// everything past the arrays untouched, the signal only read.
TEST(ExpAvg, TheBuildsArithmetic) {
  struct Case {
    int64_t M, N;
    double p, q;
  } cases[] = {{1, 1, 0.125, 48000}, {7, 3, 0.001, 1000}, {100, 4, 1.0, 50},
               {0, 3, 0.125, 48000}, {5, 0, 0.125, 48000}, {1000, 2, 0.035, 44100}};
  std::mt19937 g(17);
  for (const auto& b : builds())
    for (const Case& c : cases)
      for (bool with_stats : {true, false}) {
        SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " M=" << c.M
                                          << " N=" << c.N << (with_stats ? " stats" : ""));
        Rec k(c.M, c.N, g);
        const Rec start = k;
        std::vector<double> want_state = start.state, want_y;
        std::vector<float> want_stats;
        LevelRef{b.fused}.record(start.x, c.M, c.N, c.p, c.q, want_state, want_y, want_stats);
        k.run(b.fn, c.p, c.q, with_stats);
        expect_recording(k.y, k.state, k.stats, want_y, want_state,
                         with_stats ? &want_stats : nullptr, kGuard, -7.0f);
        EXPECT_TRUE(same_array(k.x, start.x));
      }
}

// Closed forms: a zero factor makes every mean square the square of its
// sample, an infinite one keeps the state; with a zero state the first
// mean square is beta u(1)^2.  An empty block keeps the state and shows the
// statistics of no elements; silence from silence shows -infinity.
TEST(ExpAvg, ClosedFormsAndEmptyBlocks) {
  std::mt19937 g(2);
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    Rec k(50, 2, g);
    k.run(b.fn, 0.0, 48000.0);
    for (int64_t i = 0; i < 100; ++i) EXPECT_EQ(k.y[i], k.x[i] * k.x[i]);
    Rec h(50, 2, g);
    const double s0 = h.state[0], s1 = h.state[2];
    h.run(b.fn, 0.5, INFINITY);
    for (int64_t i = 0; i < 50; ++i) EXPECT_EQ(h.y[i], s0);
    for (int64_t i = 50; i < 100; ++i) EXPECT_EQ(h.y[i], s1);

    Rec z(4, 1, g);
    z.state[0] = 0.0;
    z.run(b.fn, 0.125, 48000.0);
    const double beta = 1.0 - std::exp((-1.0 / 48000.0) / 0.125);
    EXPECT_EQ(z.y[0], beta * (z.x[0] * z.x[0]));

    Rec e(0, 2, g);
    const std::vector<double> state = e.state;
    e.run(b.fn, 0.125, 48000.0);
    EXPECT_TRUE(same_array(e.state, state));
    for (int j = 0; j < 2; ++j) {
      EXPECT_TRUE(std::isnan(e.stats[3 * j]));
      EXPECT_EQ(e.stats[3 * j + 1], float(10.0 * std::log10(DBL_MAX)));
      EXPECT_TRUE(std::isnan(e.stats[3 * j + 2]));
    }

    Rec s(30, 2, g);
    std::fill(s.x.begin(), s.x.end(), 0.0);
    s.state[0] = s.state[2] = 0.0;
    s.run(b.fn, 0.125, 48000.0);
    for (int64_t i = 0; i < 60; ++i) EXPECT_EQ(s.y[i], 0.0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.stats[i], -INFINITY);
  }
}

// A NaN sample makes the rest of its column NaN: the largest and smallest
// come from the values before it, the mean is NaN; a column of NaNs leaves
// -infinity and +infinity, so NaN and +infinity decibels.
TEST(ExpAvg, NaNNeverCountsForTheExtremes) {
  std::mt19937 g(4);
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    Rec k(20, 2, g);
    k.x[10] = NAN;
    k.state[2] = NAN;
    k.run(b.fn, 0.01, 1000.0);
    double mx = -INFINITY, mn = INFINITY;
    for (int i = 0; i < 10; ++i) mx = std::max(mx, k.y[i]), mn = std::min(mn, k.y[i]);
    EXPECT_NEAR(k.stats[0], 10.0 * std::log10(mx), 1e-4);
    EXPECT_NEAR(k.stats[1], 10.0 * std::log10(mn), 1e-4);
    EXPECT_TRUE(std::isnan(k.stats[2]));
    EXPECT_TRUE(std::isnan(k.stats[3]));
    EXPECT_EQ(k.stats[4], INFINITY);
    EXPECT_TRUE(std::isnan(k.stats[5]));
  }
}

// Two consecutive blocks with the state carried over give the mean squares
// of one call over the joined block, bit for bit.
TEST(ExpAvg, SplitBlocksEqualOneBlock) {
  std::mt19937 g(8);
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    Rec whole(90, 3, g);
    const Rec start = whole;
    whole.run(b.fn, 0.125, 8000.0);
    std::vector<double> state = start.state, y(270), work(9);
    std::vector<float> stats(9);
    int64_t lo = 0;
    for (int64_t m : {0, 37, 1, 52}) {
      std::vector<double> xp(3 * m), yp(3 * m);
      for (int64_t j = 0; j < 3; ++j)
        for (int64_t i = 0; i < m; ++i) xp[j * m + i] = start.x[j * 90 + lo + i];
      b.fn(xp.data(), yp.data(), m, 3, 0.125, 8000.0, state.data(), stats.data(), work.data());
      for (int64_t j = 0; j < 3; ++j)
        for (int64_t i = 0; i < m; ++i) y[j * 90 + lo + i] = yp[j * m + i];
      lo += m;
    }
    EXPECT_TRUE(same_array(y.data(), whole.y.data(), 270));
    EXPECT_TRUE(same_array(state, whole.state));
  }
}

}  // namespace
