#include "sorvel/parallel.hpp"

#include <sched.h>

#include <atomic>

#include "sorvel/memory.hpp"

namespace sorvel {
namespace {

// Measured on a 15-core machine (bench/team_size_bench.cpp,
// bench/busy_machine_bench.m, bench/vkdft_3D_traffic_bench.cpp): starting
// and joining a team costs about 3 microseconds, in which one thread streams
// some 50 KiB, so a team pays from about 64 KiB of work per thread on.
constexpr double kMinBytesPerThread = 64.0 * 1024.0;

int usable_cores() {
  static const int cores = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
      const int n = CPU_COUNT(&set);
      if (n > 0) return n;
    }
    return omp_get_num_procs();
  }();
  return cores;
}

int frame_max_threads() { return team_ceiling(usable_cores()); }

std::atomic<double> g_min_bytes{kMinBytesPerThread};
std::atomic<int> g_max_threads{0};  // 0: the frame's own limit

// The largest team this library has had room for.  The OpenMP runtime keeps
// the threads of a team for the teams after it, but it ends the whole
// process when it cannot start one ("Thread creation failed"), so a team
// larger than any before it is formed only when the process has room for
// the threads it adds; without that room the loop runs on the team it
// already has, which gives the same values.
std::atomic<int> g_room_for{1};

int with_room(int team) {
  const int had = g_room_for.load(std::memory_order_relaxed);
  if (team <= had) return team;
  if (!has_room(size_t(team - had) * thread_room())) return had;
  g_room_for.store(team, std::memory_order_relaxed);
  return team;
}

}  // namespace

// A team that needs every core waits a scheduler time slice (several
// milliseconds) whenever another process holds one of them, and the
// application runs acquisition and display threads beside its kernels: so a
// team leaves a quarter of the usable cores (rounded up) to others.  With
// three or four of fifteen cores busy, calls then stay as fast as on an idle
// machine; with teams of all fifteen, a 0.4 ms call took 30 ms.  The
// memory-bound steps lose little by it: vkdft_3D at 64 channels takes 5 to
// 10 % longer with eleven threads than with fifteen on an idle machine.
int team_ceiling(int cores) { return std::max(1, cores - (cores + 3) / 4); }

TeamLimits team_limits() {
  const int m = g_max_threads.load(std::memory_order_relaxed);
  return {g_min_bytes.load(std::memory_order_relaxed), m > 0 ? m : frame_max_threads()};
}

void set_team_limits(TeamLimits limits) {
  g_min_bytes.store(limits.min_bytes_per_thread, std::memory_order_relaxed);
  g_max_threads.store(limits.max_threads > 0 ? limits.max_threads : 0, std::memory_order_relaxed);
}

void reset_team_limits() { set_team_limits({kMinBytesPerThread, 0}); }

int team_size(int64_t iterations, double bytes_per_iteration) {
  if (iterations <= 1) return 1;
  const TeamLimits lim = team_limits();
  int64_t team = std::min<int64_t>({iterations, lim.max_threads, omp_get_max_threads()});
  if (lim.min_bytes_per_thread > 0) {
    const double work = double(iterations) * bytes_per_iteration;
    const double worth = work / lim.min_bytes_per_thread;
    if (worth < double(team)) team = int64_t(worth);
  }
  return team <= 1 ? 1 : with_room(int(team));
}

}  // namespace sorvel
