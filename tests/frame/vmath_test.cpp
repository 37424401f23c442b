// The vector math layer of every build (one this processor cannot execute is
// reported skipped) against the scalar libm: within a few units in the last
// place, the same value wherever an element lies in a column (padded tails
// included), and nothing written past the column.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sorvel_test_builds.hpp"
#include "vmath_probe.hpp"

namespace {

using sorvel::Build;
using sorvel::VmathFn;

template <class T>
double ulps(T got, T want) {
  if (std::isnan(want)) return std::isnan(got) ? 0 : 1e9;
  if (std::isinf(want)) return got == want ? 0 : 1e9;
  if (got == want) return 0;
  const T spacing = std::nextafter(std::abs(want), std::numeric_limits<T>::infinity()) - std::abs(want);
  return std::abs(double(got) - double(want)) / double(spacing);
}

template <class T>
T reference(VmathFn fn, T x) {
  switch (fn) {
    case VmathFn::sin: return std::sin(x);
    case VmathFn::log10: return std::log10(x);
    case VmathFn::exp10: return T(std::pow(T(10), x));
    case VmathFn::pow_half: return std::pow(x, T(0.5));
  }
  return 0;
}

template <class T>
std::vector<T> inputs(VmathFn fn) {
  std::vector<T> x;
  for (int i = 0; i < 37; ++i) {
    const T t = T(i) / T(7);
    switch (fn) {
      case VmathFn::sin: x.push_back(T(-20) + T(1.1) * T(i)); break;
      case VmathFn::exp10: x.push_back(T(-30) + T(1.7) * T(i)); break;
      default: x.push_back(t * t * T(1000) + T(1e-30)); break;
    }
  }
  if (fn != VmathFn::sin) x.push_back(T(0));
  x.push_back(std::numeric_limits<T>::quiet_NaN());
  if (fn == VmathFn::log10) {
    x.push_back(std::numeric_limits<T>::infinity());
    x.push_back(T(-1));
  }
  return x;
}

template <class T>
void check(Build b, VmathFn fn) {
  using Fn = void (*)(VmathFn, const T*, T*, int64_t);
  const Fn apply = sorvel::testing::for_build<Fn>(b, &sorvel::sse2::vmath_apply,
                                                  &sorvel::avx2::vmath_apply,
                                                  &sorvel::avx512::vmath_apply);
  const std::vector<T> x = inputs<T>(fn);
  const int64_t n = int64_t(x.size());
  // Every column length from 0 to n, so each element also sits in a tail.
  std::vector<T> whole(static_cast<size_t>(n));
  apply(fn, x.data(), whole.data(), n);
  for (int64_t i = 0; i < n; ++i)
    EXPECT_LE(ulps(whole[size_t(i)], reference(fn, x[size_t(i)])), 4.0) << "x = " << x[size_t(i)];
  for (int64_t len = 0; len <= n; ++len) {
    std::vector<T> y(size_t(n) + 1, T(-7));
    apply(fn, x.data() + (n - len), y.data(), len);
    for (int64_t i = 0; i < len; ++i) {
      const T got = y[size_t(i)], want = whole[size_t(n - len + i)];
      EXPECT_TRUE(got == want || (std::isnan(got) && std::isnan(want))) << "length " << len;
    }
    for (int64_t i = len; i <= n; ++i) EXPECT_EQ(y[size_t(i)], T(-7)) << "written past " << len;
  }
  // In place.
  std::vector<T> z = x;
  apply(fn, z.data(), z.data(), n);
  for (int64_t i = 0; i < n; ++i)
    EXPECT_TRUE(z[size_t(i)] == whole[size_t(i)] || std::isnan(whole[size_t(i)]));
}

class Vmath : public sorvel::testing::EachBuild {};
SORVEL_TEST_EACH_BUILD(Vmath);

TEST_P(Vmath, EveryFunction) {
  for (VmathFn fn : {VmathFn::sin, VmathFn::log10, VmathFn::exp10, VmathFn::pow_half}) {
    SCOPED_TRACE(int(fn));
    check<double>(build(), fn);
    check<float>(build(), fn);
  }
}

// 128-bit vectors in the SSE2 build, 256-bit ones in the AVX builds.
TEST_P(Vmath, RegisterWidth) {
  const auto width = sorvel::testing::for_build(build(), &sorvel::sse2::vmath_width,
                                                &sorvel::avx2::vmath_width,
                                                &sorvel::avx512::vmath_width);
  EXPECT_EQ(width(), build() == Build::sse2 ? 2 : 4);
}

}  // namespace
