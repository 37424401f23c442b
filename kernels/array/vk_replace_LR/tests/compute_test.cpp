// vk_replace_LR's routine in both builds: single(10 log10(p) + offset) with
// the build's own vector log10, the product and the sum fused in the AVX2
// build and rounded one by one in the SSE2 build; only rows k ... k+mP-1 of
// the n columns written; the same bits for every team size.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_threads.hpp"
#include "sorvel_test_two_builds.hpp"
#include "sorvel_test_ulps.hpp"
#include "sorvel_test_vmath.hpp"

namespace {

using namespace sorvel::testing;
using Fn = decltype(&sorvel::sse2::COMPUTE);

class LevelRoutine : public TwoBuilds {
 protected:
  Fn fn() const { return pick(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }
  float level(double lg, double offset) const {
    return fused() ? float(std::fma(10.0, lg, offset)) : float(10.0 * lg + offset);
  }
};

constexpr float kGuard = -7.0f;

struct Call {
  int64_t mA, mP, k;
  int32_t n;
  std::vector<float> history;
  std::vector<double> power, offset;
  Call(int64_t mA_, int32_t n_, int64_t k_, int64_t mP_, std::mt19937& g)
      : mA(mA_), mP(mP_), k(k_), n(n_), history(size_t(mA_ * n_) + 2, kGuard) {
    std::vector<double> s = special_values<double>();
    std::uniform_real_distribution<double> d(-30, 5);
    for (int64_t e = 0; e < mP * n; ++e)
      power.push_back(e < int64_t(s.size()) ? s[size_t(e)] : std::exp(d(g)));
    std::shuffle(power.begin(), power.end(), g);
    std::uniform_real_distribution<double> o(-20, 120);
    for (int32_t j = 0; j < n; ++j) offset.push_back(o(g));
    offset.push_back(1e9);  // past the n offsets: never read
  }
  void run(Fn f) { f(history.data(), mA, n, k, power.data(), mP, offset.data()); }
};

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_replace_LR, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

TEST_P(LevelRoutine, RowsOfTheWindowGetTheLevels) {
  std::mt19937 g(15);
  const struct {
    int64_t mA;
    int32_t n;
    int64_t k, mP;
  } cases[] = {{10, 3, 1, 10}, {10, 3, 4, 5}, {7, 1, 7, 1}, {20, 4, 2, 0}, {33, 2, 3, 17}, {5, 0, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mA " << c.mA << " n " << c.n << " k " << c.k << " mP " << c.mP);
    Call call(c.mA, c.n, c.k, c.mP, g);
    call.run(fn());
    const std::vector<double> lg = vmath_of(build(), sorvel::VmathFn::log10, call.power);
    for (int32_t j = 0; j < c.n; ++j)
      for (int64_t i = 0; i < c.mA; ++i) {
        const float got = call.history[size_t(j * c.mA + i)];
        const int64_t r = i - (c.k - 1);
        if (r < 0 || r >= c.mP) {
          EXPECT_EQ(got, kGuard) << "row " << i << " written";
          continue;
        }
        const size_t e = size_t(j * c.mP + r);
        ASSERT_TRUE(same_value(got, level(lg[e], call.offset[size_t(j)]))) << "p = " << call.power[e];
      }
    EXPECT_EQ(call.history[size_t(c.mA * c.n)], kGuard);
  }
}

TEST_P(LevelRoutine, KnownLevels) {
  std::mt19937 g(16);
  Call call(4, 1, 1, 4, g);
  call.power = {1.0, 0.0, -1.0, 1e-3};
  call.offset = {94.0};
  call.run(fn());
  EXPECT_EQ(call.history[0], 94.0f);
  EXPECT_EQ(call.history[1], -INFINITY);
  EXPECT_TRUE(std::isnan(call.history[2]));
  EXPECT_EQ(call.history[3], 64.0f);
}

// Offsets that make the rounded product plus the offset an exact tie between
// two doubles, the lower of which is a midpoint between two singles: the
// product's rounding error, which only the fused form keeps, then decides
// the single result, and the builds differ there.  Levels in [2, 4), where
// product, sum and midpoint share one spacing of doubles.
TEST_P(LevelRoutine, FusedOnlyInTheAvx2Build) {
  std::mt19937 g(18);
  Call call(1, 40, 1, 1, g);  // one row, one offset per column
  for (int64_t i = 0; i < 40; ++i) call.power[size_t(i)] = 1.6 + 0.0225 * double(i);
  const std::vector<double> lg = vmath_of(build(), sorvel::VmathFn::log10, call.power);
  const double half_spacing = 0x1p-52;  // of the doubles in [2, 4)
  std::vector<double> offsets;
  int split = 0;
  for (double l : lg) {
    const double product = 10.0 * l;
    const float f = float(product);
    const double midpoint = (double(f) + double(std::nextafter(f, INFINITY))) / 2;
    const double offset = (midpoint - product) + half_spacing;  // both steps exact
    offsets.push_back(offset);
    split += float(std::fma(10.0, l, offset)) != float(product + offset);
  }
  ASSERT_GT(split, 3) << "no case tells the fused form from the plain one";
  call.offset = offsets;
  call.run(fn());
  for (size_t i = 0; i < lg.size(); ++i)
    EXPECT_EQ(call.history[i], level(lg[i], offsets[i])) << "p = " << call.power[i];
}

TEST_P(LevelRoutine, SameBitsForEveryTeamSize) {
  std::mt19937 g(17);
  const Call start(40, 13, 5, 30, g);
  const Fn f = fn();
  expect_same_bits_for_thread_counts(start, {1, 2, 7, 20}, [f](Call& c) { c.run(f); },
                                     &Call::history);
}

SORVEL_TWO_BUILDS(LevelRoutine);

}  // namespace
