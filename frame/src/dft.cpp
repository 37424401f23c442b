#include "sorvel/dft.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cstdlib>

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

// FFTW ends the whole process when one of its own allocations fails, and a
// threaded transform whose threads cannot start may never return.  So before
// the first column of a call, the memory a transform of this length may take
// (its plan's tables, its buffers, the stacks of its threads) is asked for
// once and given back at once; a process that cannot have it refuses the call
// as out of memory before FFTW is asked for anything.  The bound, from what
// FFTW took here to plan and run such transforms under an address-space
// limit: lengths whose prime factors are small need up to 1.3 x 16 n bytes
// (the 4 threads of 2^22 points included), a large prime factor p adds the
// tables of a transform of about 4 p complex values (a prime length n took
// 4.1 x 16 n), each further thread about 9 MiB.
size_t work_bound(int64_t n, int threads) {
  int64_t p = 1, rest = n;
  for (int64_t d = 2; d * d <= rest; ++d)
    while (rest % d == 0) {
      rest /= d;
      p = d;
    }
  if (rest > 1) p = std::max(p, rest);
  constexpr size_t MiB = size_t(1) << 20;
  return checked_bytes(bytes_of({uint64_t(n), 24}) + bytes_of({uint64_t(p), 80}) +
                           bytes_of({uint64_t(threads - 1), 16 * MiB}) + MiB,
                       kWorkMemory);
}

void ensure_room(size_t bytes) {
  void* p = std::malloc(bytes);
  // The block is never touched: only whether the process can have it counts,
  // and the compiler must not leave the request out.
  asm volatile("" : : "r"(p) : "memory");
  if (!p) throw OutOfMemory(bytes, kWorkMemory);
  std::free(p);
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
// what earlier calls left.
enum Kind { kForward, kBackwardKept, kBackwardScratched, kKinds };

struct Entry {
  int64_t n = 0;
  int threads = 0;
  size_t bound = 0;  // work_bound(n, threads)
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

Entry& entry(Kind kind) {
  static Cache cache;
  return cache.entries[kind];
}

template <class MakePlan>
fftw_plan pick(Kind kind, bool first_column, int64_t n, double* in, double* out, MakePlan make) {
  Entry& e = entry(kind);
  const int threads = plan_threads(n);
  if (e.n != n || e.threads != threads) {
    e.clear();
    e.n = n;
    e.threads = threads;
    e.bound = work_bound(n, threads);
  }
  if (first_column) ensure_room(e.bound);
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

}  // namespace

int threads_for_length(int64_t n) {
  if (n < kThreadedLength) return 1;
  return std::max(1, std::min(kMaxThreads, team_limits().max_threads));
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

void Backward::run(cplx* in, double* out) {
  if (n_ < 1) return;
  auto* fin = reinterpret_cast<fftw_complex*>(in);
  const int n = int(n_);
  const bool kept = input_ == Input::kept;
  const unsigned keep = kept ? FFTW_PRESERVE_INPUT : FFTW_DESTROY_INPUT;
  fftw_plan plan = pick(kept ? kBackwardKept : kBackwardScratched, !started_, n_,
                        reinterpret_cast<double*>(fin), out, [&](unsigned flags) {
    return fftw_plan_dft_c2r_1d(n, fin, out, flags | keep);
  });
  started_ = true;
  fftw_execute_dft_c2r(plan, fin, out);
  for (int64_t k = 0; k < n_; ++k) out[k] *= scale_;
}

}  // namespace sorvel::dft
