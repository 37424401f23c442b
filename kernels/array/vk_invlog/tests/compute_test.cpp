// vk_invlog's routines in both builds, against the build's own vector exp10:
// r = 1/factor, the exponent x times r (not x divided by factor), single x
// widened first and the result rounded; over x or into y, nothing written
// past M N elements; the same bits for every team size.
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
using DFn = decltype(&sorvel::sse2::COMPUTE_DP);
using SFn = decltype(&sorvel::sse2::COMPUTE_SP);

class InvlogRoutine : public TwoBuilds {
 protected:
  DFn dp() const { return pick(&sorvel::sse2::COMPUTE_DP, &sorvel::avx2::COMPUTE_DP); }
  SFn sp() const { return pick(&sorvel::sse2::COMPUTE_SP, &sorvel::avx2::COMPUTE_SP); }

  // 10^(x r) of every element as the build computes it, in double.
  template <class T>
  std::vector<double> powers(const std::vector<T>& x, double factor) const {
    const double r = 1.0 / factor;
    std::vector<double> t;
    for (T v : x) t.push_back(double(v) * r);
    return vmath_of(build(), VmathFn::exp10, t);
  }
};

template <class T, class Fn>
void check(Fn fn, int64_t M, int64_t N, double factor, const std::vector<T>& x,
           const std::vector<double>& want) {
  SCOPED_TRACE(::testing::Message() << M << " x " << N << ", factor " << factor);
  std::vector<T> xin = x, y(size_t(M * N) + 3, T(-7));
  fn(xin.data(), M, N, factor, false, y.data());
  EXPECT_TRUE(same_array(xin, x)) << "x changed";
  for (int64_t e = 0; e < M * N; ++e)
    ASSERT_TRUE(same_value(y[size_t(e)], T(want[size_t(e)]))) << "x = " << x[size_t(e)];
  for (size_t e = size_t(M * N); e < y.size(); ++e) EXPECT_EQ(y[e], T(-7));
  fn(xin.data(), M, N, factor, true, nullptr);
  EXPECT_TRUE(same_array(xin, std::vector<T>(y.begin(), y.begin() + M * N))) << "over x";
}

struct Shape {
  int64_t M, N;
};
constexpr Shape kShapes[] = {{1, 1}, {3, 5}, {8, 4}, {600, 3}, {0, 2}};

// The entry runs, for each routine, the build that each kind of processor
// must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_invlog_double, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE_DP, &sorvel::avx2::COMPUTE_DP);
  expect_build_table(sorvel::entry::vk_invlog_single, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE_SP, &sorvel::avx2::COMPUTE_SP);
}

TEST_P(InvlogRoutine, PowerOfTenOfXTimesTheReciprocal) {
  std::mt19937 g(9);
  for (const Shape s : kShapes)
    for (double factor : {1.0, 10.0, 3.0, -20.0, 0.0}) {
      const std::vector<double> xd = test_values<double>(s.M * s.N, g, -60, 60, false);
      check<double>(dp(), s.M, s.N, factor, xd, powers(xd, factor));
      const std::vector<float> xs = test_values<float>(s.M * s.N, g, -60, 60, false);
      check<float>(sp(), s.M, s.N, factor, xs, powers(xs, factor));
    }
}

// The inverse of 20 log10: 20 with factor 10 gives 100, 10^(x/20) within a
// few units in the last place.
TEST_P(InvlogRoutine, InverseOfTheScaledLogarithm) {
  std::vector<double> x = {20.0, 0.0, -20.0, 40.0, 3.0, -7.25, 60.0, 1.0}, y(8);
  dp()(x.data(), 8, 1, 10.0, false, y.data());
  EXPECT_LE(ulps(y[0], 100.0), 1.0);
  EXPECT_EQ(y[1], 1.0);
  std::vector<double> z(8);
  dp()(x.data(), 8, 1, 20.0, false, z.data());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_LE(ulps(z[i], std::pow(10.0, x[i] / 20.0)), 4.0);
}

struct Call {
  std::vector<double> x, y;
};

TEST_P(InvlogRoutine, SameBitsForEveryTeamSize) {
  std::mt19937 g(10);
  Call start{test_values<double>(29 * 13, g, -60, 60, false), std::vector<double>(29 * 13)};
  const DFn fn = dp();
  expect_same_bits_for_thread_counts(
      start, {1, 2, 7, 16}, [fn](Call& c) { fn(c.x.data(), 29, 13, 20.0, false, c.y.data()); },
      &Call::y);
}

SORVEL_TWO_BUILDS(InvlogRoutine);

}  // namespace
