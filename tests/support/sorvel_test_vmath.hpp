#pragma once
// Test support: the vector math functions of one build (tests/frame's probe
// library), the reference of every element-wise routine that applies them:
// a vector function gives an element the same value wherever it lies in a
// column, so the probe's values are the routine's, bit for bit.
#include <cstdint>
#include <vector>

#include "frame/vmath_probe.hpp"
#include "sorvel_test_builds.hpp"

namespace sorvel::testing {

// fn of every element of x, computed by build b.
template <class T>
std::vector<T> vmath_of(Build b, VmathFn fn, const std::vector<T>& x) {
  using Fn = void (*)(VmathFn, const T*, T*, int64_t);
  const Fn apply = for_build<Fn>(b, &sse2::vmath_apply, &avx2::vmath_apply, &avx512::vmath_apply);
  std::vector<T> y(x.size());
  apply(fn, x.data(), y.data(), int64_t(x.size()));
  return y;
}

}  // namespace sorvel::testing
