// The ranges of vk_range (and, built with SORVEL_FINITE, of
// vk_range_finite) in both builds, against the scalar steps column by
// column: minimum and maximum by strict comparisons, so NaN takes no part
// (with the finite form only finite elements do), and the pairs given when
// nothing is left.  Whole arrays and row lists, both classes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "../compute.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_two_builds.hpp"

namespace {

using namespace sorvel::testing;

#ifdef SORVEL_FINITE
constexpr bool kFinite = true;
#else
constexpr bool kFinite = false;
#endif

class RangeRoutine : public TwoBuilds {
 public:
  // COMPUTE is overloaded for double and float, so its bare address is ambiguous; the signature
  // spelled out in Fn selects the overload for T in both builds.
  template <class T>
  auto whole() const {
    using Fn = void (*)(const T*, int64_t, T*);
    return pick<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  }
  template <class T>
  auto rows() const {
    using Fn = void (*)(const T*, int64_t, int64_t, const int32_t*, int64_t, T*);
    return pick<Fn>(&sorvel::sse2::ROWS, &sorvel::avx2::ROWS);
  }
};

template <class T>
bool takes_part(T v) {
  // Infinities count in the plain form and drop out in the finite one; NaN drops out of both.
  return kFinite ? std::isfinite(v) : !std::isnan(v);
}

// One column's pair, or none when no element takes part (the finite form).
template <class T>
bool column_pair(const std::vector<T>& v, T& lo, T& hi) {
  // The pair starts inverted so that the first element taking part replaces both ends: for 3, -2
  // the 3 gives [3 3] and the -2 then gives [-2 3]. With nothing but NaN it stays [+Inf -Inf].
  lo = std::numeric_limits<T>::infinity();
  hi = -lo;
  bool any = false;
  for (T e : v) {
    // The plain form lets NaN through to the comparisons below, where both tests are false and
    // leave lo and hi alone.
    if (kFinite && !std::isfinite(e)) continue;
    any = true;
    if (e < lo) lo = e;
    if (e > hi) hi = e;
  }
  // False comes only from the finite form; the plain form reports a pair even for a column of NaN,
  // namely the inverted infinities.
  return any || !kFinite;
}

template <class T>
std::vector<T> scalar_whole(const std::vector<T>& x) {
  T lo, hi;
  if (!column_pair(x, lo, hi)) return {std::numeric_limits<T>::max(), -std::numeric_limits<T>::max()};
  return {lo, hi};
}

template <class T>
std::vector<T> scalar_rows(const std::vector<T>& x, int64_t M, int64_t N, const std::vector<int32_t>& r) {
  const T huge = std::numeric_limits<T>::max(), nan = std::numeric_limits<T>::quiet_NaN();
  // Without this early return the plain form would merge empty selections and end at [+Inf -Inf].
  // An empty list in the finite form goes through the loop instead, where every column is skipped
  // and the NaN pair stays.
  if (!kFinite && r.empty()) return {huge, -huge};
  bool written = false;
  std::vector<T> pair = {nan, nan};
  for (int64_t j = 0; j < N; ++j) {
    std::vector<T> sel;
    // Rows count from 1 and columns lie one after the other: with M = 5, row 3 of column j = 2 is
    // element 2 * 5 + 3 - 1 = 12.
    for (int32_t row : r) sel.push_back(x[size_t(j * M + row - 1)]);
    T lo, hi;
    if (!column_pair(sel, lo, hi)) continue;
    // The first pair has to be assigned, not merged: pair still holds NaN, and no comparison with
    // NaN is true, so it would never change.
    if (!written) {
      pair = {lo, hi};
      written = true;
      continue;
    }
    // In the plain form an all-NaN column arrives here as [+Inf -Inf], which passes neither test
    // and so leaves the earlier columns' pair as it is.
    if (lo < pair[0]) pair[0] = lo;
    if (hi > pair[1]) pair[1] = hi;
  }
  return pair;
}

template <class T>
std::vector<T> values(int64_t n, int nan_share, std::mt19937& g) {
  std::normal_distribution<T> d(0, 1000);
  std::uniform_int_distribution<int> pick(0, 99);
  std::vector<T> x(static_cast<size_t>(n));
  for (T& v : x) {
    const int p = pick(g);
    // The NaN test comes first, so a share of 100 overrides the two infinity draws and gives all
    // NaN. A share of 98 leaves only NaN and infinities, hence nothing for the finite form to
    // take.
    v = p < nan_share ? NAN : p == 98 ? INFINITY : p == 99 ? -INFINITY : d(g);
  }
  return x;
}

template <class T>
void expect_pair(const T* got, const std::vector<T>& want) {
  // NaN matches NaN of any bit pattern here, and 0 matches -0; NothingLeft checks exact NaN bits.
  for (int e = 0; e < 2; ++e)
    EXPECT_TRUE(got[e] == want[size_t(e)] || (std::isnan(got[e]) && std::isnan(want[size_t(e)])))
        << "element " << e << ": " << got[e] << " vs " << want[size_t(e)];
}

template <class T>
void whole_arrays(RangeRoutine& t) {
  std::mt19937 g(20);
  for (int nan_share : {0, 10, 98, 100})
    for (int64_t n : {1, 2, 3, 7, 8, 9, 16, 31, 32, 33, 100, 1000}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << ", NaN share " << nan_share);
      const std::vector<T> x = values<T>(n, nan_share, g);
      // The third element is a sentinel that shows a write past the pair.
      T pair[3] = {T(-7), T(-7), T(-7)};
      t.whole<T>()(x.data(), n, pair);
      expect_pair(pair, scalar_whole(x));
      EXPECT_EQ(pair[2], T(-7));
    }
}

template <class T>
void row_lists(RangeRoutine& t) {
  std::mt19937 g(21);
  for (int nan_share : {0, 30, 98, 100})
    for (int64_t k : {0, 1, 3, 9, 40, 1100})
      for (const auto& [M, N] : {std::pair<int64_t, int64_t>{1, 1}, {5, 3}, {40, 4}}) {
        SCOPED_TRACE(::testing::Message() << M << " x " << N << ", k " << k << ", NaN share " << nan_share);
        const std::vector<T> x = values<T>(M * N, nan_share, g);
        // Rows are drawn with repetition and in no order, so k may exceed M, as with 1100 rows
        // from an array of 40.
        std::uniform_int_distribution<int32_t> row(1, int32_t(M));
        std::vector<int32_t> r;
        for (int64_t i = 0; i < k; ++i) r.push_back(row(g));
        T pair[3] = {T(-7), T(-7), T(-7)};
        t.rows<T>()(x.data(), M, N, r.data(), k, pair);
        expect_pair(pair, scalar_rows(x, M, N, r));
        EXPECT_EQ(pair[2], T(-7));
      }
}

// The entry runs, for each routine, the build that each kind of processor
// must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_range<double>, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
  expect_build_table(sorvel::entry::vk_range<float>, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
  expect_build_table(sorvel::entry::vk_range_rows<double>, sorvel::Scheme::two, &sorvel::sse2::ROWS,
                     &sorvel::avx2::ROWS);
  expect_build_table(sorvel::entry::vk_range_rows<float>, sorvel::Scheme::two, &sorvel::sse2::ROWS,
                     &sorvel::avx2::ROWS);
}

TEST_P(RangeRoutine, WholeArrayDouble) { whole_arrays<double>(*this); }
TEST_P(RangeRoutine, WholeArraySingle) { whole_arrays<float>(*this); }
TEST_P(RangeRoutine, RowListDouble) { row_lists<double>(*this); }
TEST_P(RangeRoutine, RowListSingle) { row_lists<float>(*this); }

// The pairs given when nothing is left, bit for bit.
TEST_P(RangeRoutine, NothingLeft) {
  const double huge = std::numeric_limits<double>::max();
  const std::vector<double> nans(5, NAN);
  double pair[2];
  whole<double>()(nans.data(), 5, pair);
  if (kFinite) {
    EXPECT_EQ(pair[0], huge);
    EXPECT_EQ(pair[1], -huge);
  } else {
    EXPECT_EQ(pair[0], INFINITY);
    EXPECT_EQ(pair[1], -INFINITY);
  }
  // The list has length 0, so this value, which is no valid row, only provides an address to pass.
  const int32_t none = 0;
  rows<double>()(nans.data(), 5, 1, &none, 0, pair);
  if (kFinite) {
    // Bits are compared because NaN is unequal even to itself, so EXPECT_EQ would fail on the
    // right result.
    EXPECT_TRUE(same_bits(pair[0], std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(same_bits(pair[1], std::numeric_limits<double>::quiet_NaN()));
  } else {
    // The empty list decides the result here, not the NaN data, which over the whole array gave
    // infinities above.
    EXPECT_EQ(pair[0], huge);
    EXPECT_EQ(pair[1], -huge);
  }
  float fpair[2];
  const std::vector<float> fnans(3, NAN);
  rows<float>()(fnans.data(), 3, 1, &none, 0, fpair);
  if (kFinite) EXPECT_EQ(std::bit_cast<uint32_t>(fpair[0]), 0x7FC00000u);
  else EXPECT_EQ(fpair[1], -std::numeric_limits<float>::max());
}

SORVEL_TWO_BUILDS(RangeRoutine);

}  // namespace
