#pragma once
// Real one-dimensional DFTs in double precision over FFTW, out of place.
//
// Forward: M real samples in, lines 0 ... floor(M/2) out, each multiplied by
// the scale: X(j) = scale * sum x(n) exp(-2 pi i j n / M).
// Backward: lines 0 ... floor(M/2) in (the upper half taken as their
// conjugates), M real samples out: x(n) = scale * sum W(k) exp(+2 pi i k n / M).
//
// One object serves the columns of one call with one plan, made for the
// alignment of its first column.  A column of another alignment (the odd-
// length columns of a block alternate by 8 bytes) is copied into a work
// column of the plan's alignment, and its lines are written through one, so
// that every column goes through the same plan and its values do not depend
// on where it lies.  The layer keeps the plans of the last length of each
// kind of transform for the next call, since making a plan costs more than
// running it; which plan a call gets depends only on the call itself.
// M < 1 makes no plan and transforms nothing.
// Before its first column an object takes the work columns its layout needs
// and asks for the memory its transform may take (FFTW's tables and
// buffers, and what the threads FFTW may start take); a process that cannot
// have them gets OutOfMemory before anything is written or planned.  The
// plans of objects still alive are kept through that; an object that has
// done its work should be gone before the next asks, so that its plans can
// be given back when room is short.  One object of each kind is alive at a
// time.
// FFTW's global state is the host's too: wisdom and cleanup are never
// touched, and the planner's thread count is set only for the planning call
// and put back before the plan is used (threads_for_length).
#include <cstddef>
#include <cstdint>

#include "sorvel/types.hpp"

namespace sorvel::dft {

// Transforms shorter than this are planned for one thread: at a few thousand
// points a split transform is slower than a whole one, and a call makes its
// transforms one channel after another.
inline constexpr int64_t kThreadedLength = int64_t(1) << 18;
// Threads of a longer transform: measured gain flattens beyond this.
inline constexpr int kMaxThreads = 4;

// The thread count this layer plans a transform of n points with, before the
// host's own setting caps it.
int threads_for_length(int64_t n);

// Whether FFTW's planner reads one thread: the host's setting, or no setting
// yet (FFTW's threads not started).
bool planner_on_one_thread();

// The bytes a transform of n points on one column asks for before it, with
// the thread count it would be planned with now (work columns aside).
size_t work_bound(int64_t n);

// Where the columns of one object lie: `count` columns, column k (from 0)
// read from the first column's input plus k * in_stride elements and
// written to its output plus k * out_stride elements (0: every column in
// the same place).  Only whether the columns share one alignment is taken
// from it; run() is still handed each column's addresses.
struct Columns {
  int64_t count = 1;
  int64_t in_stride = 0;
  int64_t out_stride = 0;
};

namespace detail {
// What a transform object holds from its first column to its end.
struct State {
  State(int64_t n, double scale, Columns columns) : n(n), scale(scale), columns(columns) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();

  int64_t n;
  double scale;
  Columns columns;
  int kind = -1;            // which of the layer's kept plans it uses, once started
  void* plan = nullptr;     // the plan every column goes through
  int in_alignment = 0;     // of the arrays the plan was made for
  int out_alignment = 0;
  void* work = nullptr;     // storage of the work columns, when the layout needs them
  void* work_in = nullptr;  // a work column of the plan's input alignment
  void* work_out = nullptr; // and of its output alignment
};
}  // namespace detail

class Forward {
 public:
  Forward(int64_t M, double scale, Columns columns = {}) : s_(M, scale, columns) {}
  Forward(const Forward&) = delete;
  Forward& operator=(const Forward&) = delete;

  // Writes floor(M/2)+1 lines of out; in is left unchanged.
  void run(const double* in, cplx* out);

 private:
  detail::State s_;
};

// What a backward transform may do to its input lines.
enum class Input {
  kept,       // left unchanged
  scratched,  // overwritten: the caller's scratch array, no longer needed
};

class Backward {
 public:
  Backward(int64_t M, double scale, Input input = Input::kept, Columns columns = {})
      : s_(M, scale, columns), input_(input) {}
  Backward(const Backward&) = delete;
  Backward& operator=(const Backward&) = delete;

  // Reads floor(M/2)+1 lines of in (left unchanged unless the transform was
  // made with Input::scratched), writes M samples of out.
  void run(cplx* in, double* out);

 private:
  detail::State s_;
  Input input_;
};

}  // namespace sorvel::dft
