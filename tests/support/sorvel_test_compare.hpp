#pragma once
// Test support: comparing doubles and complex elements bit for bit, and
// whole arrays as GoogleTest assertions that name the first difference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sorvel/types.hpp"

namespace sorvel::testing {

inline bool same_bits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}
inline bool same_bits(cplx a, cplx b) { return same_bits(a.re, b.re) && same_bits(a.im, b.im); }

// Equal bits, or both NaN: NaN payloads may follow either operand.
inline bool same_value(double a, double b) {
  return same_bits(a, b) || (std::isnan(a) && std::isnan(b));
}
inline bool same_value(cplx a, cplx b) { return same_value(a.re, b.re) && same_value(a.im, b.im); }

// Both parts NaN.
inline bool is_nan(cplx a) { return std::isnan(a.re) && std::isnan(a.im); }

// Exact: the same bits.  Otherwise equal, both NaN, or within 1e-14 of want
// relative to it, for the builds whose fused sums of squares may move the
// last bits.
inline ::testing::AssertionResult agrees(double got, double want, bool exact) {
  if (exact ? same_bits(got, want)
            : (got == want || std::abs(got - want) <= 1e-14 * std::abs(want) ||
               (std::isnan(got) && std::isnan(want))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs " << want;
}
inline ::testing::AssertionResult agrees(cplx got, cplx want, bool exact) {
  auto re = agrees(got.re, want.re, exact);
  if (!re) return re << " (real part)";
  auto im = agrees(got.im, want.im, exact);
  if (!im) return im << " (imaginary part)";
  return ::testing::AssertionSuccess();
}

// The first n elements of a and b have the same bits.
template <class T>
::testing::AssertionResult same_array(const T* a, const T* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto r = agrees(a[i], b[i], true);
    if (!r) return r << " at element " << i;
  }
  return ::testing::AssertionSuccess();
}
template <class T>
::testing::AssertionResult same_array(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "sizes differ: " << a.size() << " vs " << b.size();
  return same_array(a.data(), b.data(), a.size());
}

// Elements n ... of v (the guard past an array's end) all hold `guard`.
inline ::testing::AssertionResult guards_intact(const std::vector<double>& v, size_t n,
                                                double guard) {
  for (size_t i = n; i < v.size(); ++i)
    if (!same_bits(v[i], guard))
      return ::testing::AssertionFailure() << "element " << i << " past the end is " << v[i];
  return ::testing::AssertionSuccess();
}

}  // namespace sorvel::testing
