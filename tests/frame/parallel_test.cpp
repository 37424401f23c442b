// Team sizes of the parallel loops, and that every loop form covers each
// iteration exactly once whatever team it gets.
#include <gtest/gtest.h>
#include <omp.h>
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sorvel/dft.hpp"
#include "sorvel/parallel.hpp"

namespace {

using sorvel::team_size;

int affinity_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  return CPU_COUNT(&set);
}

// Restores the frame's limits and the runtime's thread count after a test.
class TeamSize : public ::testing::Test {
 protected:
  void SetUp() override { sorvel::reset_team_limits(); }
  void TearDown() override {
    sorvel::reset_team_limits();
    omp_set_num_threads(threads_);
  }
  int threads_ = omp_get_max_threads();
};

// A quarter of the cores, rounded up, is left to the application's other
// threads; one thread always remains.
TEST_F(TeamSize, CeilingLeavesAQuarterOfTheCores) {
  const struct {
    int cores, team;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {8, 6}, {15, 11}, {16, 12}, {64, 48}};
  for (const auto& c : cases) EXPECT_EQ(sorvel::team_ceiling(c.cores), c.team) << c.cores << " cores";
  const sorvel::TeamLimits lim = sorvel::team_limits();
  EXPECT_EQ(lim.max_threads, sorvel::team_ceiling(affinity_cores()));
  EXPECT_GT(lim.min_bytes_per_thread, 0.0);
}

TEST_F(TeamSize, FollowsWorkIterationsAndLimits) {
  omp_set_num_threads(64);
  sorvel::set_team_limits({1000.0, 16});
  struct Case {
    int64_t iterations;
    double bytes;
    int team;
  } cases[] = {
      {0, 1e9, 1},       // nothing to do
      {1, 1e9, 1},       // one iteration is never split
      {-5, 1e9, 1},      // a negative count runs nothing
      {100, 9.0, 1},     // 900 bytes: less than one thread's worth
      {100, 10.0, 1},    // exactly one thread's worth
      {100, 25.0, 2},    // 2500 bytes: two threads, rounded down
      {3, 1e9, 3},       // no more threads than iterations
      {1000, 1e9, 16},   // no more than the largest team
      {1000, 0.0, 1},    // no work at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(team_size(c.iterations, c.bytes), c.team)
        << c.iterations << " iterations of " << c.bytes << " bytes";
}

TEST_F(TeamSize, NeverAboveTheRuntimeThreadCount) {
  sorvel::set_team_limits({0.0, 16});
  omp_set_num_threads(3);  // as OMP_NUM_THREADS=3 would
  EXPECT_EQ(team_size(1000, 1e9), 3);
  omp_set_num_threads(1);
  EXPECT_EQ(team_size(1000, 1e9), 1);
}

TEST_F(TeamSize, LeastWorkPerThreadOfTheFrame) {
  omp_set_num_threads(64);
  const double per_thread = sorvel::team_limits().min_bytes_per_thread;
  const int most = sorvel::team_limits().max_threads;
  // A loop just short of two threads' worth stays on the calling thread.
  EXPECT_EQ(team_size(100, 1.99 * per_thread / 100), 1);
  if (most >= 2) {
    EXPECT_EQ(team_size(100, 2.0 * per_thread / 100), 2);
  }
  EXPECT_EQ(team_size(100, 1e12), std::min(100, most));
}

// Every iteration once, in each thread's contiguous block, for teams of one
// thread, of fewer threads than iterations and of more.
TEST_F(TeamSize, LoopsCoverEveryIterationOnce) {
  for (int threads : {1, 2, 7, 40}) {
    omp_set_num_threads(threads);
    sorvel::set_team_limits({0.0, threads});
    for (int64_t n : {0, 1, 5, 39, 100}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, n = " << n);
      std::vector<std::atomic<int>> hits(size_t(n + 2));
      sorvel::parallel_for(n, 1.0, [&](int64_t i) { hits[size_t(i)]++; });
      for (int64_t i = 0; i <= n + 1; ++i) EXPECT_EQ(hits[size_t(i)], (i >= 1 && i <= n) ? 1 : 0);

      std::vector<std::atomic<int>> blocks(size_t(n + 2));
      std::atomic<int> calls{0};
      sorvel::parallel_blocks(int32_t(n), 1.0, [&](int32_t lo, int32_t hi) {
        calls++;
        for (int32_t i = lo; i <= hi; ++i) blocks[size_t(i)]++;
      });
      for (int64_t i = 0; i <= n + 1; ++i) EXPECT_EQ(blocks[size_t(i)], (i >= 1 && i <= n) ? 1 : 0);
      EXPECT_LE(calls.load(), std::max(1, threads));
    }
  }
}

// A loop of as many iterations as its counter's type has positive values:
// every index 1 ... n once, and no counter passes n.  A counter that wrapped
// round would hand the body indices below 1 and never end; on the calling
// thread the body stops it.  The 8- and 16-bit counters take the code path of
// the kernels' 32-bit ones at a size that runs in full.
template <class Int>
void expect_every_index_once(int threads) {
  const Int n = std::numeric_limits<Int>::max();
  SCOPED_TRACE(::testing::Message() << threads << " threads, n = " << int64_t(n));
  std::vector<std::atomic<int>> hits(size_t(n) + 1);
  std::atomic<int64_t> calls{0}, below{0};
  auto body = [&](Int i) {
    if (i < 1) below++;
    else hits[size_t(i)]++;
    if (++calls > int64_t(n) && !omp_in_parallel()) throw std::runtime_error("ran past n");
  };
  EXPECT_NO_THROW(sorvel::parallel_for(n, 1.0, body));
  EXPECT_EQ(calls.load(), int64_t(n));
  EXPECT_EQ(below.load(), 0);
  int64_t once = 0;
  for (int64_t i = 1; i <= int64_t(n); ++i) once += hits[size_t(i)] == 1;
  EXPECT_EQ(once, int64_t(n));
}

TEST_F(TeamSize, LoopOverTheLargestCountOfItsCounter) {
  for (int threads : {1, 2, 7}) {
    omp_set_num_threads(threads);
    sorvel::set_team_limits({0.0, threads});
    expect_every_index_once<int8_t>(threads);
    expect_every_index_once<int16_t>(threads);
  }
}

// The shares of 1 ... 2^31 - 1 over a team: the static schedule's split (the
// first n mod team threads one iteration more), end to end, the last ending
// at n; formed without passing n.
TEST_F(TeamSize, BlocksOfTheLargest32BitCount) {
  const int32_t n = std::numeric_limits<int32_t>::max();
  for (int threads : {1, 2, 7, 40}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    omp_set_num_threads(threads);
    sorvel::set_team_limits({0.0, threads});
    std::vector<std::pair<int64_t, int64_t>> shares(size_t(threads), {0, -1});
    std::atomic<int> calls{0}, team{0};
    sorvel::parallel_blocks(n, 1.0, [&](int32_t lo, int32_t hi) {
      calls++;
      team = omp_get_num_threads();
      shares[size_t(omp_get_thread_num())] = {lo, hi};
    });
    ASSERT_EQ(calls.load(), threads);
    ASSERT_EQ(team.load(), threads);
    int64_t next = 1;
    for (int64_t t = 0; t < threads; ++t) {
      const int64_t length = int64_t(n) / threads + (t < int64_t(n) % threads ? 1 : 0);
      EXPECT_EQ(shares[size_t(t)].first, next) << "thread " << t;
      EXPECT_EQ(shares[size_t(t)].second, next + length - 1) << "thread " << t;
      next += length;
    }
    EXPECT_EQ(next - 1, int64_t(n));
  }
}

TEST(DftThreads, ShortTransformsPlanForOneThread) {
  EXPECT_EQ(sorvel::dft::threads_for_length(4096), 1);
  EXPECT_EQ(sorvel::dft::threads_for_length(sorvel::dft::kThreadedLength - 1), 1);
  const int big = sorvel::dft::threads_for_length(sorvel::dft::kThreadedLength);
  EXPECT_GE(big, 1);
  EXPECT_LE(big, sorvel::dft::kMaxThreads);
  EXPECT_LE(big, sorvel::team_limits().max_threads);
}

}  // namespace
