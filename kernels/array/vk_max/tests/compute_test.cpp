// The column maxima of vk_max (and, built with SORVEL_MAGNITUDES, of
// vk_maxabs) in both builds, against the scalar steps: start at -Inf, take an
// element only when it is strictly greater, so NaN takes no part; a column
// of no rows gives the most negative finite value.  Lengths around the
// vector loops' chains and tails, both classes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "../compute.hpp"
#include "sorvel_test_two_builds.hpp"

namespace {

using namespace sorvel::testing;

#ifdef SORVEL_MAGNITUDES
constexpr bool kMagnitudes = true;
#else
constexpr bool kMagnitudes = false;
#endif

class MaximaRoutine : public TwoBuilds {
 public:
  template <class T>
  auto fn() const {
    using Fn = void (*)(const T*, int64_t, int64_t, T*);
    return pick<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  }
};

template <class T>
T scalar_max(const T* x, int64_t M) {
  if (M == 0) return std::numeric_limits<T>::lowest();
  T r = -std::numeric_limits<T>::infinity();
  for (int64_t i = 0; i < M; ++i) {
    const T v = kMagnitudes ? std::fabs(x[i]) : x[i];
    if (v > r) r = v;
  }
  return r;
}

// Columns of random values with NaNs and infinities sprinkled in, some
// columns all NaN, one holding a single -Inf among NaNs.
template <class T>
std::vector<T> columns(int64_t M, int64_t N, std::mt19937& g) {
  std::normal_distribution<T> d(0, 100);
  std::uniform_int_distribution<int> pick(0, 19);
  std::vector<T> x(size_t(M * N));
  for (int64_t j = 0; j < N; ++j)
    for (int64_t i = 0; i < M; ++i) {
      T& v = x[size_t(j * M + i)];
      const int p = pick(g);
      v = j % 5 == 4 ? NAN : p == 0 ? NAN : p == 1 ? INFINITY : p == 2 ? -INFINITY : d(g);
      if (j % 7 == 6) v = i == M / 2 ? -INFINITY : NAN;
    }
  return x;
}

template <class T>
void check(MaximaRoutine& t) {
  std::mt19937 g(19);
  for (int64_t M : {0, 1, 2, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 65, 257})
    for (int64_t N : {0, 1, 8}) {
      const std::vector<T> x = columns<T>(M, N, g);
      std::vector<T> r(size_t(N) + 1, T(-7));
      t.fn<T>()(x.data(), M, N, r.data());
      for (int64_t j = 0; j < N; ++j)
        EXPECT_EQ(r[size_t(j)], scalar_max(x.data() + j * M, M)) << "M " << M << " column " << j;
      EXPECT_EQ(r[size_t(N)], T(-7)) << "written past N";
    }
}

// The entry runs, for each routine, the build that each kind of processor
// must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_max<double>, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
  expect_build_table(sorvel::entry::vk_max<float>, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

TEST_P(MaximaRoutine, Double) { check<double>(*this); }
TEST_P(MaximaRoutine, Single) { check<float>(*this); }

// Values that only the exact steps keep apart: the largest finite value next
// to +Inf and NaN, the smallest subnormal, and for the magnitudes -0 and
// -Inf.
TEST_P(MaximaRoutine, Edges) {
  const double big = std::numeric_limits<double>::max(), tiny = std::numeric_limits<double>::denorm_min();
  const std::vector<double> x = {-big, NAN, tiny, -0.0, -big, NAN,  -tiny, NAN,   // column 1
                                 NAN,  NAN, NAN,  NAN,  NAN,  NAN,  NAN,   NAN,   // all NaN
                                 -1,   -2,  -INFINITY, -3, -4, -5, -6,    -7};    // -Inf
  std::vector<double> r(3);
  fn<double>()(x.data(), 8, 3, r.data());
  EXPECT_EQ(r[0], kMagnitudes ? big : tiny);
  EXPECT_EQ(r[1], -INFINITY);
  EXPECT_EQ(r[2], kMagnitudes ? INFINITY : -1.0);
}

SORVEL_TWO_BUILDS(MaximaRoutine);

}  // namespace
