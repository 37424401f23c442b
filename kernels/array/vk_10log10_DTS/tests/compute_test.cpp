// vk_10log10_DTS's routine in both builds: single(10 log10(x)) with the
// build's own vector log10 and the product in double, nothing written past
// M N elements, the same bits for every team size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

class DecibelRoutine : public TwoBuilds {
 protected:
  // Lets the parameterised tests call one function pointer, with pick choosing the build under
  // test.
  Fn fn() const { return pick(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }
};

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_10log10_DTS, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

TEST_P(DecibelRoutine, TenLog10InDoubleRoundedToSingle) {
  std::mt19937 g(13);
  // The last shape, 0 x 4, has columns but no elements, so the call must write nothing.
  for (const auto& [M, N] : {std::pair<int64_t, int64_t>{1, 1}, {3, 5}, {8, 2}, {999, 3}, {0, 4}}) {
    const std::vector<double> x = test_values<double>(M * N, g, -700, 700, true);
    const std::vector<double> lg = vmath_of(build(), sorvel::VmathFn::log10, x);
    // Two guard elements of -7 follow the M N results; for the empty shape y[0] is itself a guard.
    std::vector<float> y(size_t(M * N) + 2, -7.0f);
    fn()(y.data(), x.data(), M, N);
    for (int64_t e = 0; e < M * N; ++e) {
      // The expected value repeats the routine's own steps on the same build's log10: multiply in
      // double, then round once to single.
      ASSERT_TRUE(same_value(y[size_t(e)], float(10.0 * lg[size_t(e)]))) << "x = " << x[size_t(e)];
      // The standard library's log10 may differ from the vector one in its last bits, so one unit
      // of difference is allowed here.
      EXPECT_LE(ulps(y[size_t(e)], float(10.0 * std::log10(x[size_t(e)]))), 1.0);
    }
    EXPECT_EQ(y[size_t(M * N)], -7.0f);
  }
}

TEST_P(DecibelRoutine, KnownLevels) {
  const double inf = std::numeric_limits<double>::infinity();
  // One 8 x 1 column that includes the edges of the domain: 0 gives minus infinity, -1 and NaN
  // give NaN, and infinity stays infinite.
  const std::vector<double> x = {1, 10, 100, 0.5, 0, -1, inf, NAN};
  std::vector<float> y(x.size());
  fn()(y.data(), x.data(), int64_t(x.size()), 1);
  EXPECT_EQ(y[0], 0.0f);
  EXPECT_EQ(y[1], 10.0f);
  EXPECT_EQ(y[2], 20.0f);
  // 10 log10(0.5) is about -3.0103 and not exact in single, hence a tolerance where the
  // neighbouring levels are compared exactly.
  EXPECT_LE(ulps(y[3], -3.0103f), 1.0);
  EXPECT_EQ(y[4], -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(y[5]));
  EXPECT_EQ(y[6], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(y[7]));
}

// Input and result of one run together, so that the lambda gets both from one argument and
// &Call::y names the array to compare.
struct Call {
  std::vector<double> x;
  std::vector<float> y;
};

TEST_P(DecibelRoutine, SameBitsForEveryTeamSize) {
  std::mt19937 g(14);
  Call start{test_values<double>(23 * 17, g, -700, 700, true), std::vector<float>(23 * 17)};
  const Fn f = fn();
  // The 17 columns divide evenly among neither 2 nor 7 threads, and 20 threads outnumber them.
  expect_same_bits_for_thread_counts(
      start, {1, 2, 7, 20}, [f](Call& c) { f(c.y.data(), c.x.data(), 23, 17); }, &Call::y);
}

SORVEL_TWO_BUILDS(DecibelRoutine);

}  // namespace
