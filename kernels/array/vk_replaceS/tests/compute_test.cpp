// vk_replaceS's routine in both builds: the block's words into rows
// k ... k+mB-1 of every target column, unchanged; the other rows kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_two_builds.hpp"

namespace {

using namespace sorvel::testing;

class ReplaceRoutine : public TwoBuilds {
 public:
  decltype(&sorvel::sse2::COMPUTE) fn() const {
    return pick(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  }
};

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_replaceS, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

TEST_P(ReplaceRoutine, BlockIntoTheRowsOfEveryColumn) {
  std::mt19937 g(23);
  std::uniform_int_distribution<uint32_t> word;
  const struct {
    int64_t mA, nA, k, mB;
  } cases[] = {{10, 3, 1, 10}, {10, 3, 4, 5}, {9, 2, 9, 1}, {6, 4, 2, 0}, {70, 2, 3, 61}, {5, 0, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mA " << c.mA << " nA " << c.nA << " k " << c.k << " mB " << c.mB);
    std::vector<uint32_t> target(size_t(c.mA * c.nA) + 1), block(size_t(c.mB * (c.nA + 1)));
    for (uint32_t& w : target) w = word(g);
    for (uint32_t& w : block) w = word(g);
    const std::vector<uint32_t> before = target;
    fn()(target.data(), c.mA, c.nA, c.k, block.data(), c.mB);
    for (int64_t j = 0; j < c.nA; ++j)
      for (int64_t i = 0; i < c.mA; ++i) {
        const size_t e = size_t(j * c.mA + i);
        const int64_t r = i - (c.k - 1);
        EXPECT_EQ(target[e], r >= 0 && r < c.mB ? block[size_t(j * c.mB + r)] : before[e]);
      }
    EXPECT_EQ(target.back(), before.back());
  }
}

SORVEL_TWO_BUILDS(ReplaceRoutine);

}  // namespace
