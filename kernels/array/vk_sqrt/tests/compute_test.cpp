// vk_sqrt's routines in both builds: double roots correctly rounded; single
// roots from the reciprocal-square-root estimate and one Newton step on the
// full vectors of a column and correctly rounded on the elements left over,
// +Inf kept; the result over x or into y, nothing written past M N elements.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_two_builds.hpp"
#include "sorvel_test_ulps.hpp"

namespace {

using namespace sorvel::testing;
using DFn = void (*)(double*, int64_t, int64_t, bool, double*);
using SFn = void (*)(float*, int64_t, int64_t, bool, float*);

class SqrtRoutine : public TwoBuilds {
 protected:
  DFn dp() const { return pick<DFn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }
  SFn sp() const { return pick<SFn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }
  int single_lanes() const { return build() == sorvel::Build::sse2 ? 4 : 8; }
};

// The vector loops' root of one element, in scalar steps.
float estimated_root(float x) {
  float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
  if (std::abs(x) < 0x1p-126f) r = 0.0f;
  const float xr = x * r;
  const float y = (-0.5f * xr) * (r * xr - 3.0f);
  return x == std::numeric_limits<float>::infinity() ? x : y;
}

struct Shape {
  int64_t M, N;
};
constexpr Shape kShapes[] = {{1, 1}, {1, 9}, {3, 5}, {7, 3}, {8, 2}, {17, 4}, {64, 3}, {1000, 2}};

// The entry runs, for each routine, the build that each kind of processor
// must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_sqrt<double>, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
  expect_build_table(sorvel::entry::vk_sqrt<float>, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

TEST_P(SqrtRoutine, DoubleRootsAreCorrectlyRounded) {
  std::mt19937 g(3);
  for (const Shape s : kShapes) {
    const int64_t n = s.M * s.N;
    const std::vector<double> x = test_values<double>(n, g, -2, 30, true);
    std::vector<double> y(size_t(n) + 2, -7.0), z = x;
    std::vector<double> unused(1, -7.0);
    std::vector<double> xin = x;
    dp()(xin.data(), s.M, s.N, false, y.data());
    dp()(z.data(), s.M, s.N, true, unused.data());
    EXPECT_TRUE(same_array(xin, x)) << "x changed";
    EXPECT_EQ(unused[0], -7.0) << "y used over x";
    for (int64_t i = 0; i < n; ++i) {
      const double want = std::sqrt(x[size_t(i)]);
      EXPECT_TRUE(same_value(y[size_t(i)], want)) << "x = " << x[size_t(i)];
      EXPECT_TRUE(same_value(z[size_t(i)], want)) << "over x, x = " << x[size_t(i)];
    }
    EXPECT_EQ(y[size_t(n)], -7.0);
    EXPECT_EQ(y[size_t(n) + 1], -7.0);
  }
}

TEST_P(SqrtRoutine, SingleRootsFromTheEstimateOnFullVectors) {
  std::mt19937 g(4);
  const int w = single_lanes();
  for (const Shape s : kShapes) {
    const int64_t n = s.M * s.N;
    const std::vector<float> x = test_values<float>(n, g, -2, 30, true);
    std::vector<float> y(size_t(n) + 2, -7.0f), z = x, xin = x;
    sp()(xin.data(), s.M, s.N, false, y.data());
    sp()(z.data(), s.M, s.N, true, nullptr);
    EXPECT_TRUE(same_array(xin, x)) << "x changed";
    const int64_t vectored = s.M / w * w;
    for (int64_t j = 0; j < s.N; ++j) {
      for (int64_t i = 0; i < s.M; ++i) {
        const size_t e = size_t(j * s.M + i);
        const float v = x[e];
        const float want = i < vectored ? estimated_root(v) : std::sqrt(v);
        EXPECT_TRUE(same_value(y[e], want)) << "x = " << v << " row " << i;
        EXPECT_TRUE(same_value(z[e], y[e])) << "over x, x = " << v;
        // Within a few units in the last place of the correctly rounded root,
        // inputs below 2^-126 giving a zero.
        if (i < vectored) {
          const float exact = v > 0 && v < 0x1p-126f ? 0.0f : std::sqrt(v);
          EXPECT_LE(ulps(y[e], exact), 3.0) << "x = " << v;
        }
      }
    }
    EXPECT_EQ(y[size_t(n)], -7.0f);
  }
}

// What the estimate form gives at the edges of its domain, on a full vector.
TEST_P(SqrtRoutine, SingleEdgesOnFullVectors) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float x, root;
  } cases[] = {{inf, inf}, {0.0f, 0.0f}, {-0.0f, -0.0f}, {0x1p-127f, 0.0f}, {-0x1p-130f, -0.0f},
               {4.0f, 2.0f}, {0x1p-126f, 0x1p-63f}};
  for (const auto& c : cases) {
    std::vector<float> x(8, c.x), y(8);
    sp()(x.data(), 8, 1, false, y.data());
    for (float v : y) EXPECT_TRUE(ulps(v, c.root) <= 2 && std::signbit(v) == std::signbit(c.root))
        << c.x << " gives " << v;
  }
  for (float bad : {-1.0f, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    std::vector<float> x(8, bad), y(8);
    sp()(x.data(), 8, 1, false, y.data());
    for (float v : y) EXPECT_TRUE(std::isnan(v)) << bad;
  }
}

SORVEL_TWO_BUILDS(SqrtRoutine);

}  // namespace
