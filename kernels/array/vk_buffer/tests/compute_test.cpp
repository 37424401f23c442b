// vk_buffer's routine in both builds: every column keeps its last mA - mB
// samples, moved up, followed by the new ones; words moved unchanged.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_two_builds.hpp"

namespace {

using namespace sorvel::testing;

class BufferRoutine : public TwoBuilds {
 public:
  decltype(&sorvel::sse2::COMPUTE) fn() const {
    return pick(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
  }
};

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_buffer, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

TEST_P(BufferRoutine, FirstInFirstOut) {
  std::mt19937 g(24);
  std::uniform_int_distribution<uint64_t> word;
  const struct {
    // The cases include replacing whole columns (mB = mA), appending nothing (mB = 0), keeping a
    // single sample (99 of 100) and having no columns or no rows.
    int64_t mA, nA, mB;
  } cases[] = {{5, 1, 2}, {5, 3, 5}, {5, 3, 0}, {1, 4, 1}, {100, 3, 37}, {100, 2, 99}, {4, 0, 2}, {0, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mA " << c.mA << " nA " << c.nA << " mB " << c.mB);
    // One guard word follows the buffer, and fresh has one column more than nA, which the routine
    // must ignore.
    std::vector<double> buffer(size_t(c.mA * c.nA) + 1), fresh(size_t(c.mB * (c.nA + 1)));
    for (double& v : buffer) v = std::bit_cast<double>(word(g));
    for (double& v : fresh) v = std::bit_cast<double>(word(g));
    const std::vector<double> before = buffer;
    fn()(buffer.data(), c.mA, c.nA, fresh.data(), c.mB);
    for (int64_t j = 0; j < c.nA; ++j)
      for (int64_t i = 0; i < c.mA; ++i) {
        const int64_t d = c.mA - c.mB;
        // With mA = 5 and mB = 2, d is 3: rows 0 to 2 come from old rows 2 to 4, rows 3 and 4 from
        // new rows 0 and 1.
        const double want = i < d ? before[size_t(j * c.mA + i + c.mB)] : fresh[size_t(j * c.mB + i - d)];
        // Bits are compared because random words can be NaN, which never equals itself as a
        // double.
        EXPECT_EQ(std::bit_cast<uint64_t>(buffer[size_t(j * c.mA + i)]), std::bit_cast<uint64_t>(want));
      }
    EXPECT_EQ(std::bit_cast<uint64_t>(buffer.back()), std::bit_cast<uint64_t>(before.back()));
  }
  // Small enough to check by eye: 1 and 2 drop out, 6 and 7 enter at the bottom.
  std::vector<double> column = {1, 2, 3, 4, 5}, fresh = {6, 7};
  fn()(column.data(), 5, 1, fresh.data(), 2);
  EXPECT_EQ(column, (std::vector<double>{3, 4, 5, 6, 7}));
}

SORVEL_TWO_BUILDS(BufferRoutine);

}  // namespace
