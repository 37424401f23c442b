#include "sorvel/dft.hpp"

#include <fftw3.h>

#include <algorithm>

#include "sorvel/memory.hpp"
#include "sorvel/parallel.hpp"

namespace sorvel::dft {
namespace {

// The planner's thread count is the host's: Octave sets it for the whole
// process (fftw("threads")), and every plan takes the count in force when it
// is made.  Splitting a transform of a few thousand points over many threads
// is slower than one thread, and a team that waits for a busy core stalls the
// call; so this layer plans with its own count and puts the host's back as
// soon as the plan exists.  It never asks for more threads than the host
// allows: a count of 1 may mean that the host never started FFTW's threads,
// and FFTW must then not be asked for any.
int plan_threads(int64_t n) { return std::min(threads_for_length(n), fftw_planner_nthreads()); }

class PlannerThreads {
 public:
  explicit PlannerThreads(int use) : host_(fftw_planner_nthreads()) {
    if (use != host_) {
      fftw_plan_with_nthreads(use);
      changed_ = true;
    }
  }
  ~PlannerThreads() {
    if (changed_) fftw_plan_with_nthreads(host_);
  }
  PlannerThreads(const PlannerThreads&) = delete;
  PlannerThreads& operator=(const PlannerThreads&) = delete;

 private:
  int host_;
  bool changed_ = false;
};

constexpr size_t kMiB = size_t(1) << 20;

// The most threads a plan made for t threads runs at once.  FFTW's threaded
// solvers split a loop into k <= t parts and plan each part for ceil(t / k)
// threads of its own, so a part may split again: on 4 threads, 3 parts of 2
// threads each run 6 at once (FFTW started 5 workers for 4 threads, here at
// 3 x 2^18 and at 2 x 9999991 points).  The calling thread is one of them.
int concurrent_threads(int t) {
  int most = t;
  for (int k = 2; k < t; ++k) most = std::max(most, k * concurrent_threads((t + k - 1) / k));
  return most;
}

// FFTW ends the whole process when one of its own allocations fails, and a
// threaded transform whose worker thread cannot be started never returns
// (FFTW does not check that the thread was made).  So before the first
// column of a call, the memory a transform of this length may take is asked
// for once and given back at once; a process that cannot have it refuses
// the call as out of memory before FFTW is asked for anything.
//
// What the bound covers, from the least room (address-space limit less the
// size of the process) that transforms completed with here, in steps of
// 10 MB:
// - in the calling thread, the plan's tables and the buffers its solvers
//   allocate when they run: up to 1.3 x 16 n bytes for lengths whose prime
//   factors are small; a large prime factor p adds the tables and buffers
//   of transforms of about 4 p complex values (on one thread 18500017, a
//   prime, took 1.10 GB, 2 x 9999991 1.08 GB, 3 x 4000037 0.37 GB).  The
//   plan for columns of the other alignment shares the first one's tables
//   (it added at most 8 n bytes).
// - every worker thread FFTW may start: its stack, and the arena the C
//   library's allocator gives a thread at its first allocation.  On 4
//   threads FFTW started 5 workers (at 3 x 2^18, 10^7, 3 x 2^22, 2 x
//   9999991, 3 x 4000037 points); each took its 8 MiB stack, and where the
//   workers allocate (3 x 2^18, 2^24, 2 x 9999991 points; not 2^20, 2^22)
//   a 64 MiB arena too: 2 x 9999991 took 1.46 GB on 4 threads.  Short of
//   that, FFTW aborted or hung, also in windows well above the room the
//   transform usually completes with, which moved from run to run: a
//   process hung at 175 and at 235 MB of room with 3 x 2^18 points, which
//   took 50 MB when its workers' arenas could not be made.  Arenas are made
//   by several workers at once, each mapping twice its size while aligning
//   it, so each worker counts a stack and two arenas.
size_t work_bound(int64_t n, int threads) {
  int64_t p = 1, rest = n;
  for (int64_t d = 2; d * d <= rest; ++d)
    while (rest % d == 0) {
      rest /= d;
      p = d;
    }
  if (rest > 1) p = std::max(p, rest);
  const uint64_t workers = uint64_t(concurrent_threads(threads) - 1);
  return checked_bytes(bytes_of({uint64_t(n), 24}) + bytes_of({uint64_t(p), 80}) +
                           bytes_of({workers, thread_room()}) + kMiB,
                       kWorkMemory);
}

// Plans are kept from one call to the next.  Making a plan costs FFTW far
// more than running it, even in its quickest planning mode (measured here:
// about 50 us against 6 us for 4096 points, 8 ms against 11 ms for 2^20),
// because it builds the plan's tables anew each time; the host's own fft
// keeps its plans for the same reason.  One entry per kind of transform
// holds the plans of the last length and thread count it served: a call
// with another length or thread count replaces them.  A plan keeps the
// alignment of the arrays it was made for: the first column of a call picks
// the plan made for its alignment (made anew when the kept one was made for
// another), and the call's columns of another alignment go through a second
// plan made for unaligned arrays, so that a call's values never depend on
// what earlier calls left.  Kept plans take room: a call that cannot have
// the room its transform needs first gives back the plans that no live
// transform object uses (those kept from earlier calls, and in
// vkdft_pinknoise the finished forward transform's), then asks again.
enum Kind { kForward, kBackwardKept, kBackwardScratched, kKinds };

struct Entry {
  int64_t n = 0;
  int threads = 0;
  size_t bound = 0;  // work_bound(n, threads)
  int users = 0;     // live transform objects of this kind that have run a column
  fftw_plan aligned = nullptr;
  fftw_plan unaligned = nullptr;
  int in_alignment = 0;
  int out_alignment = 0;

  void clear() {
    if (aligned) fftw_destroy_plan(aligned);
    if (unaligned) fftw_destroy_plan(unaligned);
    *this = Entry{};
  }
};

// Destroyed when the plug-in is unloaded; FFTW stays loaded with the host.
struct Cache {
  Entry entries[kKinds];
  ~Cache() {
    for (Entry& e : entries) e.clear();
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

Entry& entry(Kind kind) { return cache().entries[kind]; }

// The entry made ready for plans of n points on this many threads.
void for_length(Entry& e, int64_t n, int threads) {
  if (e.n != n || e.threads != threads) {
    const int users = e.users;
    e.clear();
    e.users = users;
    e.n = n;
    e.threads = threads;
    e.bound = work_bound(n, threads);
  }
}

// Before a transform object's first column: the room its transform may
// take, or OutOfMemory.
void ensure_room(Entry& e, int64_t n, int threads) {
  if (has_room(e.bound)) return;
  for (Entry& idle : cache().entries)
    if (idle.users == 0) idle.clear();
  for_length(e, n, threads);
  if (!has_room(e.bound)) throw OutOfMemory(e.bound, kWorkMemory);
}

template <class MakePlan>
fftw_plan pick(Kind kind, bool first_column, int64_t n, double* in, double* out, MakePlan make) {
  Entry& e = entry(kind);
  const int threads = plan_threads(n);
  for_length(e, n, threads);
  if (first_column) {
    ensure_room(e, n, threads);
    ++e.users;
  }
  if (first_column && e.aligned &&
      (fftw_alignment_of(in) != e.in_alignment || fftw_alignment_of(out) != e.out_alignment)) {
    fftw_destroy_plan(e.aligned);
    e.aligned = nullptr;
  }
  if (!e.aligned) {
    {
      const PlannerThreads use(threads);
      e.aligned = make(FFTW_ESTIMATE);
    }
    e.in_alignment = fftw_alignment_of(in);
    e.out_alignment = fftw_alignment_of(out);
  }
  if (fftw_alignment_of(in) == e.in_alignment && fftw_alignment_of(out) == e.out_alignment)
    return e.aligned;
  if (!e.unaligned) {
    const PlannerThreads use(threads);
    e.unaligned = make(FFTW_ESTIMATE | FFTW_UNALIGNED);
  }
  return e.unaligned;
}

Kind backward_kind(Input input) {
  return input == Input::kept ? kBackwardKept : kBackwardScratched;
}

}  // namespace

int threads_for_length(int64_t n) {
  if (n < kThreadedLength) return 1;
  return std::max(1, std::min(kMaxThreads, team_limits().max_threads));
}

size_t work_bound(int64_t n) { return work_bound(n, plan_threads(n)); }

Forward::~Forward() {
  if (started_) --entry(kForward).users;
}

void Forward::run(const double* in, cplx* out) {
  if (n_ < 1) return;
  auto* fin = const_cast<double*>(in);  // r2c out of place leaves its input alone
  auto* fout = reinterpret_cast<fftw_complex*>(out);
  const int n = int(n_);
  fftw_plan plan = pick(kForward, !started_, n_, fin, reinterpret_cast<double*>(out), [&](unsigned flags) {
    return fftw_plan_dft_r2c_1d(n, fin, fout, flags);
  });
  started_ = true;
  fftw_execute_dft_r2c(plan, fin, fout);
  if (scale_ == 1.0) return;  // x * 1 is x, bit for bit
  const int64_t lines = n_ / 2 + 1;
  for (int64_t j = 0; j < lines; ++j) {
    out[j].re *= scale_;
    out[j].im *= scale_;
  }
}

Backward::~Backward() {
  if (started_) --entry(backward_kind(input_)).users;
}

void Backward::run(cplx* in, double* out) {
  if (n_ < 1) return;
  auto* fin = reinterpret_cast<fftw_complex*>(in);
  const int n = int(n_);
  const bool kept = input_ == Input::kept;
  const unsigned keep = kept ? FFTW_PRESERVE_INPUT : FFTW_DESTROY_INPUT;
  fftw_plan plan = pick(backward_kind(input_), !started_, n_,
                        reinterpret_cast<double*>(fin), out, [&](unsigned flags) {
    return fftw_plan_dft_c2r_1d(n, fin, out, flags | keep);
  });
  started_ = true;
  fftw_execute_dft_c2r(plan, fin, out);
  for (int64_t k = 0; k < n_; ++k) out[k] *= scale_;
}

}  // namespace sorvel::dft
