#include "sorvel/dft.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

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
//   prime, took 1.10 GB, 2 x 9999991 1.08 GB, 3 x 4000037 0.37 GB).  A
//   call makes one plan; the work columns its columns of another alignment
//   go through are taken apart from the bound, before it is asked for.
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
// - a transform run on a second column and on, by every worker: up to three
//   more heaps of its arena (64 MiB each).  A worker's buffers of the sizes
//   the C library serves from its heaps (below 32 MiB) are freed into heaps
//   that are not given back, and the next column's buffers take new ones:
//   with one worker (2 threads), 7 x 1000003 and 5 x 1999993 points needed
//   96 and 97 MB more on 2 to 8 columns than the two terms above give, and
//   one column needed less than those terms; with more workers (3 threads,
//   3 counted) the terms above sufficed.  Three heaps are twice what was
//   measured; with them the bound was at least 16 % above the least room
//   every call completed with, of odd lengths with large prime factors on
//   2 to 8 columns, 2 and 3 threads.

size_t work_bound(int64_t n, int threads, bool repeated) {
  int64_t p = 1, rest = n;
  for (int64_t d = 2; d * d <= rest; ++d)
    while (rest % d == 0) {
      rest /= d;
      p = d;
    }
  if (rest > 1) p = std::max(p, rest);
  const uint64_t workers = uint64_t(concurrent_threads(threads) - 1);
  const uint64_t per_worker = thread_room() + (repeated ? 3 * kArenaHeap : 0);
  return checked_bytes(bytes_of({uint64_t(n), 24}) + bytes_of({uint64_t(p), 80}) +
                           bytes_of({workers, per_worker}) + kMiB,
                       kWorkMemory);
}

// Plans are kept from one call to the next.  Making a plan costs FFTW far
// more than running it, even in its quickest planning mode (measured here:
// about 50 us against 6 us for 4096 points, 8 ms against 11 ms for 2^20),
// because it builds the plan's tables anew each time; the host's own fft
// keeps its plans for the same reason.  One entry per kind of transform
// holds the plan of the last length, thread count and alignment it served:
// a call with another one replaces it.  A call makes at most that one plan,
// before its first column and after its room was granted: its columns of
// another alignment run on the same plan through work columns.  Kept plans
// take room: a call that cannot have the room its transform needs first
// gives back the plans that no live transform object uses (those kept from
// earlier calls, and in vkdft_pinknoise the finished forward transform's),
// then asks again.
enum Kind { kForward, kBackwardKept, kBackwardScratched, kKinds };

struct Entry {
  int64_t n = 0;
  int threads = 0;
  int users = 0;     // live transform objects of this kind that have run a column
  fftw_plan plan = nullptr;
  int in_alignment = 0;  // of the arrays the plan was made for
  int out_alignment = 0;

  void clear() {
    if (plan) fftw_destroy_plan(plan);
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

// The entry made ready for plans of n points on this many threads.
void for_length(Entry& e, int64_t n, int threads) {
  if (e.n != n || e.threads != threads) {
    e.clear();
    e.n = n;
    e.threads = threads;
  }
}

int alignment_of(const void* p) { return fftw_alignment_of(static_cast<double*>(const_cast<void*>(p))); }

// Whether column 1 of a layout lies at another alignment than column 0; if
// it does not, no column does (column k lies k strides on).
bool alignments_differ(const void* first, int64_t count, int64_t stride, size_t element) {
  if (count < 2 || stride == 0) return false;
  const uintptr_t next = reinterpret_cast<uintptr_t>(first) + uintptr_t(stride) * element;
  return alignment_of(reinterpret_cast<const void*>(next)) != alignment_of(first);
}

// Room for a work column of `bytes` at any alignment FFTW tells apart.
constexpr size_t kAlignSlack = 64;

// A place in [base, base + kAlignSlack) of the given FFTW alignment.
void* at_alignment(void* base, int alignment) {
  auto* p = static_cast<char*>(base);
  for (size_t off = 0; off < kAlignSlack; off += sizeof(double))
    if (alignment_of(p + off) == alignment) return p + off;
  // FFTW tells apart no alignment finer than a double's, nor coarser than
  // 64 bytes: not reached.
  throw std::logic_error("no work column at the first column's alignment");
}

// Before an object's first column: its work columns and the room its
// transform may take, or OutOfMemory with nothing kept.
void take_room(Entry& e, detail::State& s, size_t work_bytes) {
  const size_t bound = work_bound(e.n, e.threads, s.columns.count > 1);
  auto granted = [&] {
    if (work_bytes > 0 && !s.work) s.work = std::malloc(work_bytes);
    return (work_bytes == 0 || s.work) && has_room(bound);
  };
  if (granted()) return;
  const int64_t n = e.n;
  const int threads = e.threads;
  for (Entry& idle : cache().entries)
    if (idle.users == 0) idle.clear();
  for_length(e, n, threads);
  if (granted()) return;
  std::free(s.work);
  s.work = nullptr;
  throw OutOfMemory(ByteCount(bound) + work_bytes, kWorkMemory);
}

// The bytes of one column, input and output, of a transform of n points.
struct ColumnBytes {
  size_t in, out;
};

// Readies an object at its first column (in, out): work columns, room, and
// the plan, made for the alignment of (in, out) unless the kept one was.
template <class MakePlan>
void start(detail::State& s, Kind kind, const void* in, const void* out, ColumnBytes bytes,
           size_t in_element, size_t out_element, MakePlan make) {
  Entry& e = cache().entries[kind];
  if (e.users > 0) throw std::logic_error("two transforms of one kind at once");
  const int threads = plan_threads(s.n);
  for_length(e, s.n, threads);
  const bool work_in = alignments_differ(in, s.columns.count, s.columns.in_stride, in_element);
  const bool work_out = alignments_differ(out, s.columns.count, s.columns.out_stride, out_element);
  const size_t in_part = work_in ? bytes.in + kAlignSlack : 0;
  const size_t out_part = work_out ? bytes.out + kAlignSlack : 0;
  take_room(e, s, in_part + out_part);
  s.kind = kind;
  ++e.users;
  s.in_alignment = alignment_of(in);
  s.out_alignment = alignment_of(out);
  if (e.plan && (e.in_alignment != s.in_alignment || e.out_alignment != s.out_alignment)) {
    fftw_destroy_plan(e.plan);
    e.plan = nullptr;
  }
  if (!e.plan) {
    const PlannerThreads use(threads);
    e.plan = make(FFTW_ESTIMATE);
    e.in_alignment = s.in_alignment;
    e.out_alignment = s.out_alignment;
  }
  s.plan = e.plan;
  auto* w = static_cast<char*>(s.work);
  if (work_in) s.work_in = at_alignment(w, s.in_alignment);
  if (work_out) s.work_out = at_alignment(w + in_part, s.out_alignment);
}

// Where a column runs: its own array when it has the plan's alignment, else
// the work column (which its layout promised).
void* place(const void* column, int alignment, void* work) {
  if (alignment_of(column) == alignment) return const_cast<void*>(column);
  if (!work) throw std::logic_error("a column lies outside the layout its transform was made for");
  return work;
}

// The arrays one column runs on, its input copied into a work column where
// it goes through one.
template <class In, class Out>
struct Arrays {
  In* in;
  Out* out;
};

template <class In, class Out>
Arrays<In, Out> arrays_for(const detail::State& s, const In* in, Out* out, size_t in_bytes) {
  auto* src = static_cast<In*>(place(in, s.in_alignment, s.work_in));
  auto* dst = static_cast<Out*>(place(out, s.out_alignment, s.work_out));
  if (src != in) std::memcpy(src, in, in_bytes);
  return {src, dst};
}

Kind backward_kind(Input input) {
  return input == Input::kept ? kBackwardKept : kBackwardScratched;
}

}  // namespace

namespace detail {
State::~State() {
  if (kind >= 0) --cache().entries[kind].users;
  std::free(work);
}
}  // namespace detail

int threads_for_length(int64_t n) {
  if (n < kThreadedLength) return 1;
  return std::max(1, std::min(kMaxThreads, team_limits().max_threads));
}

size_t work_bound(int64_t n) { return work_bound(n, plan_threads(n), false); }

bool planner_on_one_thread() { return fftw_planner_nthreads() <= 1; }

void Forward::run(const double* in, cplx* out) {
  const int64_t m = s_.n;
  if (m < 1) return;
  const int64_t lines = m / 2 + 1;
  const ColumnBytes bytes{sizeof(double) * size_t(m), sizeof(cplx) * size_t(lines)};
  if (!s_.plan) {
    const int n = int(m);
    start(s_, kForward, in, out, bytes, sizeof(double), sizeof(cplx), [&](unsigned flags) {
      return fftw_plan_dft_r2c_1d(n, const_cast<double*>(in), reinterpret_cast<fftw_complex*>(out),
                                  flags);
    });
  }
  const auto [src, dst] = arrays_for(s_, in, out, bytes.in);
  // r2c out of place leaves its input alone.
  fftw_execute_dft_r2c(static_cast<fftw_plan>(s_.plan), const_cast<double*>(src),
                       reinterpret_cast<fftw_complex*>(dst));
  const double scale = s_.scale;
  if (scale == 1.0) {  // x * 1 is x, bit for bit
    if (dst != out) std::memcpy(out, dst, bytes.out);
    return;
  }
  for (int64_t j = 0; j < lines; ++j) out[j] = {dst[j].re * scale, dst[j].im * scale};
}

void Backward::run(cplx* in, double* out) {
  const int64_t m = s_.n;
  if (m < 1) return;
  const int64_t lines = m / 2 + 1;
  const ColumnBytes bytes{sizeof(cplx) * size_t(lines), sizeof(double) * size_t(m)};
  if (!s_.plan) {
    const int n = int(m);
    const unsigned keep = input_ == Input::kept ? FFTW_PRESERVE_INPUT : FFTW_DESTROY_INPUT;
    start(s_, backward_kind(input_), in, out, bytes, sizeof(cplx), sizeof(double),
          [&](unsigned flags) {
            return fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(in), out, flags | keep);
          });
  }
  const auto [src, dst] = arrays_for(s_, in, out, bytes.in);
  fftw_execute_dft_c2r(static_cast<fftw_plan>(s_.plan), reinterpret_cast<fftw_complex*>(src), dst);
  const double scale = s_.scale;
  for (int64_t k = 0; k < m; ++k) out[k] = dst[k] * scale;
}

}  // namespace sorvel::dft
