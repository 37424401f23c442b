// vk_num2cell_ip's routines in both builds: column j into target j, copied
// bit for bit or times its factor (single columns multiplied in double and
// rounded); elements past M of each target kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_two_builds.hpp"

namespace {

using namespace sorvel::testing;

class CellsRoutine : public TwoBuilds {
 public:
  template <class T>
  auto fn() const {
    using Fn = void (*)(const T*, int64_t, int64_t, const double*, T* const*);
    return pick<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  }
};

template <class T>
void check(const CellsRoutine& t) {
  std::mt19937 g(25);
  std::normal_distribution<T> d;
  for (const auto& [M, N] : {std::pair<int64_t, int64_t>{1, 1}, {7, 3}, {0, 2}, {40, 5}, {3, 0}})
    for (bool scaled : {false, true}) {
      SCOPED_TRACE(::testing::Message() << M << " x " << N << (scaled ? " scaled" : ""));
      std::vector<T> source;
      for (int64_t e = 0; e < M * N; ++e) source.push_back(e % 11 == 3 ? T(-0.0) : d(g));
      std::vector<double> scale;
      for (int64_t j = 0; j < N; ++j) scale.push_back(0.1 + 0.7 * double(j));
      std::vector<std::vector<T>> cells(size_t(N), std::vector<T>(size_t(M) + 2, T(-7)));
      std::vector<T*> targets;
      for (auto& c : cells) targets.push_back(c.data());
      t.fn<T>()(source.data(), M, N, scaled ? scale.data() : nullptr, targets.data());
      for (int64_t j = 0; j < N; ++j) {
        for (int64_t i = 0; i < M; ++i) {
          const T s = source[size_t(j * M + i)];
          const T want = scaled ? T(double(s) * scale[size_t(j)]) : s;
          EXPECT_TRUE(same_bits(double(cells[size_t(j)][size_t(i)]), double(want))) << "row " << i;
        }
        EXPECT_EQ(cells[size_t(j)][size_t(M)], T(-7));
      }
    }
}

// The entry runs, for each routine, the build that each kind of processor
// must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_num2cell_ip<double>, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  expect_build_table(sorvel::entry::vk_num2cell_ip<float>, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
}

TEST_P(CellsRoutine, Double) { check<double>(*this); }
TEST_P(CellsRoutine, Single) { check<float>(*this); }

SORVEL_TWO_BUILDS(CellsRoutine);

}  // namespace
