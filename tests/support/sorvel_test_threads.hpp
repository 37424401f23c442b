#pragma once
// Test support: running code under given OpenMP thread counts.
#include <gtest/gtest.h>
#include <omp.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "sorvel/parallel.hpp"
#include "sorvel_test_compare.hpp"

namespace sorvel::testing {

// Sets the thread count of the parallel regions that follow and restores the
// previous count at the end of the scope, whether the scope ends normally or
// through a failed assertion.  The frame's team sizing is told to take any
// work and up to n threads, so every loop with n or more iterations runs on
// a team of n, however small the test's arrays are.
class ThreadCount {
 public:
  explicit ThreadCount(int n) : old_(omp_get_max_threads()), limits_(team_limits()) {
    omp_set_num_threads(n);
    set_team_limits({0.0, n});
  }
  ~ThreadCount() {
    omp_set_num_threads(old_);
    set_team_limits(limits_);
  }
  ThreadCount(const ThreadCount&) = delete;
  ThreadCount& operator=(const ThreadCount&) = delete;

 private:
  int old_;
  TeamLimits limits_;
};

// Runs `run` on a copy of `start` under each thread count in turn and
// expects every array member in `arrays` (std::vector members of State) to
// hold, after each run, the bits it holds after the first.
template <class State, class Run, class... Arrays>
void expect_same_bits_for_thread_counts(const State& start, std::initializer_list<int> counts,
                                        Run run, Arrays State::*... arrays) {
  std::vector<State> runs;
  for (int n : counts) {
    ThreadCount tc(n);
    State k = start;
    run(k);
    runs.push_back(std::move(k));
  }
  const int* count = counts.begin();
  for (size_t i = 1; i < runs.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << count[i] << " threads against " << count[0]);
    auto expect_same = [](const auto& got, const auto& first) {
      EXPECT_TRUE(same_array(got, first));
    };
    (expect_same(runs[i].*arrays, runs[0].*arrays), ...);
  }
}

}  // namespace sorvel::testing
