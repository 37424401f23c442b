#pragma once
// Test support: distances in units in the last place, for results of vector
// math functions that may differ from the scalar libm result in the last
// bits, and the values every element-wise test feeds: the special ones and
// ordinary ones spread over a range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace sorvel::testing {

// |got - want| in units of the spacing of want's floating-point numbers; 0
// for equal values (+0 and -0 included) and for two NaNs, infinite when only
// one is NaN or infinite.
template <class T>
double ulps(T got, T want) {
  if (std::isnan(want) || std::isnan(got))
    return std::isnan(want) && std::isnan(got) ? 0 : std::numeric_limits<double>::infinity();
  if (got == want) return 0;
  if (std::isinf(want) || std::isinf(got)) return std::numeric_limits<double>::infinity();
  const T a = std::abs(want);
  const T spacing = std::nextafter(a, std::numeric_limits<T>::infinity()) - a;
  return std::abs(double(got) - double(want)) / double(spacing);
}

// Zeros of both signs, the smallest subnormal and normal values, the
// largest finite values, +-Inf, NaN, large arguments (where periodic
// functions leave their fast paths) and a few ordinary values of both signs.
template <class T>
std::vector<T> special_values() {
  using L = std::numeric_limits<T>;
  return {T(0),     T(-0.0),  L::denorm_min(), L::min(),        T(1),           T(-1),
          T(10),    T(0.5),   T(100),          T(1e-3),         L::max(),       L::lowest(),
          T(1e6),   T(-1e15), L::infinity(),   -L::infinity(),  L::quiet_NaN(), T(3.25),
          T(-7.5),  T(12345.678)};
}

// n test values in random order: the special values (as many as fit), then
// values spread evenly over [lo, hi], or with `logarithmic` over
// [e^lo, e^hi].
template <class T>
std::vector<T> test_values(int64_t n, std::mt19937& g, T lo, T hi, bool logarithmic) {
  std::vector<T> x = special_values<T>();
  std::uniform_real_distribution<T> d(lo, hi);
  while (int64_t(x.size()) < n) x.push_back(logarithmic ? std::exp(d(g)) : d(g));
  x.resize(size_t(n));
  std::shuffle(x.begin(), x.end(), g);
  return x;
}

}  // namespace sorvel::testing
