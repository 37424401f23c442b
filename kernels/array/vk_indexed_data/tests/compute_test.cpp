// vk_indexed_data's routines in both builds: rows k ... k+n-1 of every
// source column into the window, double elements bit for bit (NaN payloads
// and signed zeros included), single ones widened exactly; nothing else of
// the window written.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_two_builds.hpp"

namespace {

using namespace sorvel::testing;

class WindowRoutine : public TwoBuilds {
 public:
  template <class T>
  auto fn() const {
    using Fn = void (*)(const T*, int64_t, int64_t, int64_t, double*, int64_t);
    return pick<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  }
};

constexpr double kGuard = -7.0;

template <class T>
void check(const WindowRoutine& t) {
  std::mt19937 g(22);
  const struct {
    int64_t m, N, k, n;
  } cases[] = {{10, 3, 1, 10}, {10, 3, 4, 5}, {10, 1, 10, 1}, {6, 4, 2, 0}, {50, 2, 7, 33}, {5, 0, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "m " << c.m << " N " << c.N << " k " << c.k << " n " << c.n);
    std::vector<T> source;
    std::uniform_int_distribution<uint64_t> bits;
    for (int64_t e = 0; e < c.m * c.N; ++e) {
      // Arbitrary bit patterns: NaNs with payloads, signed zeros, subnormals.
      if constexpr (sizeof(T) == 8) source.push_back(std::bit_cast<T>(bits(g)));
      else source.push_back(std::bit_cast<T>(uint32_t(bits(g))));
    }
    std::vector<double> window(size_t(c.n * (c.N + 1)) + 1, kGuard);
    t.fn<T>()(source.data(), c.m, c.N, c.k, window.data(), c.n);
    for (int64_t j = 0; j < c.N; ++j)
      for (int64_t i = 0; i < c.n; ++i) {
        const double got = window[size_t(j * c.n + i)];
        const T v = source[size_t(j * c.m + c.k - 1 + i)];
        if constexpr (sizeof(T) == 8) EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(v));
        else EXPECT_TRUE(got == double(v) || (got != got && v != v));
      }
    for (size_t e = size_t(c.n * c.N); e < window.size(); ++e) EXPECT_EQ(window[e], kGuard);
  }
}

// The entry runs, for each routine, the build that each kind of processor
// must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_indexed_data<double>, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  expect_build_table(sorvel::entry::vk_indexed_data<float>, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
}

TEST_P(WindowRoutine, Double) { check<double>(*this); }
TEST_P(WindowRoutine, Single) { check<float>(*this); }

TEST_P(WindowRoutine, SingleIsWidenedExactly) {
  const float source[] = {0.1f, 1.0f, 0.1f};
  double window[2];
  fn<float>()(source, 3, 1, 2, window, 2);
  EXPECT_EQ(window[0], 1.0);
  EXPECT_EQ(window[1], 0.100000001490116119384765625);
}

SORVEL_TWO_BUILDS(WindowRoutine);

}  // namespace
