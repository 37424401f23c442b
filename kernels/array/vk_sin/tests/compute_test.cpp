// vk_sin's routine in both builds, against the build's own vector sine:
// into y or over x, nothing written past M N elements, the same bits for
// every team size.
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

class SinRoutine : public TwoBuilds {
 protected:
  Fn fn() const { return pick(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }
};

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_sin, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

TEST_P(SinRoutine, TheBuildsSineIntoYOrOverX) {
  std::mt19937 g(11);
  for (const auto& [M, N] : {std::pair<int64_t, int64_t>{1, 1}, {2, 7}, {9, 4}, {700, 3}, {0, 3}}) {
    const std::vector<double> x = test_values<double>(M * N, g, -100, 100, false);
    const std::vector<double> want = vmath_of(build(), sorvel::VmathFn::sin, x);
    std::vector<double> y(size_t(M * N) + 2, -7.0);
    fn()(y.data(), x.data(), M, N);
    for (int64_t e = 0; e < M * N; ++e) {
      ASSERT_TRUE(same_value(y[size_t(e)], want[size_t(e)])) << "x = " << x[size_t(e)];
      EXPECT_LE(ulps(y[size_t(e)], std::sin(x[size_t(e)])), 4.0) << "x = " << x[size_t(e)];
    }
    EXPECT_EQ(y[size_t(M * N)], -7.0);
    std::vector<double> z = x;
    fn()(z.data(), z.data(), M, N);
    EXPECT_TRUE(same_array(z, std::vector<double>(y.begin(), y.begin() + M * N))) << "over x";
  }
}

struct Call {
  std::vector<double> x, y;
};

TEST_P(SinRoutine, SameBitsForEveryTeamSize) {
  std::mt19937 g(12);
  Call start{test_values<double>(31 * 9, g, -100, 100, false), std::vector<double>(31 * 9)};
  const Fn f = fn();
  expect_same_bits_for_thread_counts(
      start, {1, 2, 7, 16}, [f](Call& c) { f(c.y.data(), c.x.data(), 31, 9); }, &Call::y);
}

SORVEL_TWO_BUILDS(SinRoutine);

}  // namespace
