#pragma once
// Parallel loops over channels or columns: iterations numbered 1 ... n, a
// static schedule with one contiguous block per thread, and the same loop on
// the calling thread when the team would have one thread.
//
// Every loop states the work of one iteration in bytes of memory it reads and
// writes (a loop bound by its arithmetic counts kBytesPerOperation for each
// operation of an iteration).  The frame sizes the team from that: little
// work runs on the calling thread, a loop never gets more threads than it has
// iterations, and no team is larger than the share of this process's cores
// that the frame takes (team_ceiling below), nor larger than the teams before
// it when the process has no room for the threads it would add (their stacks
// and allocator arenas).  Bodies write disjoint results and nothing is
// reduced, so no value depends on the team size.
#include <omp.h>

#include <algorithm>
#include <cstdint>

namespace sorvel {

// Work equivalent of one arithmetic operation, for loops that are bound by
// their arithmetic rather than by memory.
inline constexpr double kBytesPerOperation = 4.0;

// Threads for a loop of `iterations` iterations of `bytes_per_iteration` each.
// 1 means: run on the calling thread.
int team_size(int64_t iterations, double bytes_per_iteration);

// The largest team on a machine whose process may run on `cores` cores.
int team_ceiling(int cores);

// The limits team_size works with, for tests and benchmarks: the least work
// worth a thread of its own, and the largest team.  Tests set the work to 0
// and the largest team to the runtime's thread count, so that a thread count
// they choose with omp_set_num_threads is the team they get.
struct TeamLimits {
  double min_bytes_per_thread;
  int max_threads;
};
TeamLimits team_limits();
void set_team_limits(TeamLimits limits);
// Back to the frame's own limits (what a fresh library starts with).
void reset_team_limits();

// body(i) for i = 1 ... n; nothing when n < 1.  The loops count i - 1 from 0
// up to n - 1, so that no counter passes n, which may be the largest value of
// Int.  The static schedule splits the n iterations as it would any loop of n
// iterations.
template <class Int, class Body>
inline void parallel_for(Int n, double bytes_per_iteration, Body&& body) {
  if (n < 1) return;
  const int threads = team_size(int64_t(n), bytes_per_iteration);
  if (threads <= 1) {
    for (Int i = 0; i < n; ++i) body(Int(i + 1));
    return;
  }
#pragma omp parallel for schedule(static) num_threads(threads)
  for (Int i = 0; i < n; ++i) body(Int(i + 1));
}

// body(lo, hi) once per thread, with that thread's contiguous share lo ... hi
// of 1 ... n, split as the static schedule splits it; never for an empty
// share, and not at all when n < 1.  No sum formed here exceeds n.
template <class Int, class Body>
inline void parallel_blocks(Int n, double bytes_per_iteration, Body&& body) {
  if (n < 1) return;
  const int threads = team_size(int64_t(n), bytes_per_iteration);
  if (threads <= 1) {
    body(Int(1), n);
    return;
  }
#pragma omp parallel num_threads(threads)
  {
    const Int team = Int(omp_get_num_threads());
    const Int t = Int(omp_get_thread_num());
    const Int q = n / team;
    const Int r = n % team;
    // The share's length, and how many iterations come before it.
    const Int length = Int(q + (t < r ? 1 : 0));
    const Int before = Int(t * q + std::min(t, r));
    if (length > 0) body(Int(before + 1), Int(before + length));
  }
}

}  // namespace sorvel
