// vk_log10's routines in both builds, against the build's own vector log10:
// double results log10(x) times factor in double, single results the single
// logarithm widened and multiplied in double, then rounded; the column left
// out; over x or into y, nothing written past the target's columns; the
// same bits for every team size.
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
using sorvel::VmathFn;
using DFn = decltype(&sorvel::sse2::COMPUTE_8);
using SFn = decltype(&sorvel::sse2::COMPUTE_4);

class Log10Routine : public TwoBuilds {
 protected:
  DFn dp() const { return pick(&sorvel::sse2::COMPUTE_8, &sorvel::avx2::COMPUTE_8); }
  SFn sp() const { return pick(&sorvel::sse2::COMPUTE_4, &sorvel::avx2::COMPUTE_4); }
};

constexpr double kGuard = -7.0;

// The target column each column of x goes to when column k is left out
// (-1 for the column left out).
int64_t target_column(int64_t j, int64_t k, int64_t N) {
  if (k < 1 || k > N) return j;
  return j < k ? j : j == k ? -1 : j - 1;
}

template <class T, class Fn, class Want>
void check(Fn fn, int64_t M, int64_t N, double factor, int64_t k, std::mt19937& g, Want want) {
  SCOPED_TRACE(::testing::Message() << M << " x " << N << ", factor " << factor << ", k " << k);
  const std::vector<T> x = test_values<T>(M * N, g, -40, 40, true);
  const std::vector<T> w = want(x);
  std::vector<T> xin = x, y(size_t(M * N) + 3, T(kGuard));
  fn(xin.data(), M, N, factor, false, y.data(), k);
  EXPECT_TRUE(same_array(xin, x)) << "x changed";
  for (int64_t j = 1; j <= N; ++j) {
    const int64_t t = target_column(j, k, N);
    if (t < 0) continue;
    for (int64_t i = 0; i < M; ++i)
      ASSERT_TRUE(same_value(y[size_t((t - 1) * M + i)], w[size_t((j - 1) * M + i)]))
          << "row " << i << " of column " << j << ", x = " << x[size_t((j - 1) * M + i)];
  }
  const int64_t written = k >= 1 && k <= N ? M * (N - 1) : M * N;
  for (size_t e = size_t(written); e < y.size(); ++e) EXPECT_EQ(y[e], T(kGuard)) << "element " << e;
  if (k != 0) return;
  fn(xin.data(), M, N, factor, true, nullptr, 0);  // over x
  EXPECT_TRUE(same_array(xin, std::vector<T>(y.begin(), y.begin() + M * N)));
}

struct Shape {
  int64_t M, N;
};
constexpr Shape kShapes[] = {{1, 1}, {3, 5}, {8, 4}, {13, 3}, {600, 3}, {0, 3}, {4, 0}};

// The entry runs, for each routine, the build that each kind of processor
// must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_log10_double, sorvel::Scheme::two, &sorvel::sse2::COMPUTE_8,
                     &sorvel::avx2::COMPUTE_8);
  expect_build_table(sorvel::entry::vk_log10_single, sorvel::Scheme::two, &sorvel::sse2::COMPUTE_4,
                     &sorvel::avx2::COMPUTE_4);
}

TEST_P(Log10Routine, DoubleIsTheBuildsLog10TimesFactor) {
  std::mt19937 g(5);
  for (const Shape s : kShapes)
    for (double factor : {1.0, 20.0, -10.0})
      check<double>(dp(), s.M, s.N, factor, 0, g, [&](const std::vector<double>& x) {
        std::vector<double> w = vmath_of(build(), VmathFn::log10, x);
        for (double& v : w) v = v * factor;
        return w;
      });
}

TEST_P(Log10Routine, SingleLogarithmWidenedThenScaledInDouble) {
  std::mt19937 g(6);
  for (const Shape s : kShapes)
    for (double factor : {1.0, 20.0, 0.1})
      check<float>(sp(), s.M, s.N, factor, 0, g, [&](const std::vector<float>& x) {
        std::vector<float> w = vmath_of(build(), VmathFn::log10, x);
        for (float& v : w) v = float(double(v) * factor);
        return w;
      });
  // Not the logarithm of the double value: 0.1f has a single logarithm
  // whose product with 20 rounds elsewhere.
  std::vector<float> x(8, 0.1f), y(8);
  sp()(x.data(), 8, 1, 20.0, false, y.data(), 0);
  const float lg = vmath_of(build(), VmathFn::log10, std::vector<float>{0.1f})[0];
  EXPECT_EQ(y[0], float(double(lg) * 20.0));
  EXPECT_LE(ulps(y[0], float(20.0 * std::log10(double(0.1f)))), 4.0);
}

TEST_P(Log10Routine, ColumnLeftOut) {
  std::mt19937 g(7);
  for (int64_t k : {0, -1, 1, 2, 4, 5, 99})
    for (const Shape s : {Shape{5, 4}, Shape{9, 1}}) {
      check<double>(dp(), s.M, s.N, 10.0, k, g, [&](const std::vector<double>& x) {
        std::vector<double> w = vmath_of(build(), VmathFn::log10, x);
        for (double& v : w) v = v * 10.0;
        return w;
      });
      check<float>(sp(), s.M, s.N, 10.0, k, g, [&](const std::vector<float>& x) {
        std::vector<float> w = vmath_of(build(), VmathFn::log10, x);
        for (float& v : w) v = float(double(v) * 10.0);
        return w;
      });
    }
}

struct Call {
  std::vector<double> x, y;
};

TEST_P(Log10Routine, SameBitsForEveryTeamSize) {
  std::mt19937 g(8);
  Call start{test_values<double>(37 * 11, g, -40, 40, true), std::vector<double>(37 * 11)};
  const DFn fn = dp();
  expect_same_bits_for_thread_counts(
      start, {1, 2, 7, 16}, [fn](Call& c) { fn(c.x.data(), 37, 11, 3.0, false, c.y.data(), 0); },
      &Call::y);
}

SORVEL_TWO_BUILDS(Log10Routine);

}  // namespace
