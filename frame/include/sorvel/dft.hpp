#pragma once
// Real one-dimensional DFTs in double precision over FFTW, out of place.
//
// Forward: M real samples in, lines 0 ... floor(M/2) out, each multiplied by
// the scale: X(j) = scale * sum x(n) exp(-2 pi i j n / M).
// Backward: lines 0 ... floor(M/2) in (the upper half taken as their
// conjugates), M real samples out: x(n) = scale * sum W(k) exp(+2 pi i k n / M).
//
// One object serves the columns of one call: a plan for the first column's
// alignment, and a plan made for unaligned arrays for columns of another
// alignment.  The layer keeps the plans of the last length of each kind of
// transform for the next call, since making a plan costs more than running
// it; which plan a column gets depends only on the call itself.  M < 1 makes no plan
// and transforms nothing.
// Before its first column an object asks for the memory its transform may
// take (FFTW's tables and buffers, and what the threads FFTW may start
// take); a process that cannot have it gets OutOfMemory before anything is
// written or planned.  The plans of objects still alive are kept through
// that; an object that has done its work should be gone before the next
// asks, so that its plans can be given back when room is short.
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

// The bytes a transform of n points asks for before its first column, with
// the thread count it would be planned with now.
size_t work_bound(int64_t n);

class Forward {
 public:
  Forward(int64_t M, double scale) : n_(M), scale_(scale) {}
  Forward(const Forward&) = delete;
  Forward& operator=(const Forward&) = delete;
  ~Forward();

  // Writes floor(M/2)+1 lines of out; in is left unchanged.
  void run(const double* in, cplx* out);

 private:
  int64_t n_;
  double scale_;
  bool started_ = false;  // a column has been transformed
};

// What a backward transform may do to its input lines.
enum class Input {
  kept,       // left unchanged
  scratched,  // overwritten: the caller's scratch array, no longer needed
};

class Backward {
 public:
  Backward(int64_t M, double scale, Input input = Input::kept)
      : n_(M), scale_(scale), input_(input) {}
  Backward(const Backward&) = delete;
  Backward& operator=(const Backward&) = delete;
  ~Backward();

  // Reads floor(M/2)+1 lines of in (left unchanged unless the transform was
  // made with Input::scratched), writes M samples of out.
  void run(cplx* in, double* out);

 private:
  int64_t n_;
  double scale_;
  Input input_;
  bool started_ = false;  // a column has been transformed
};

}  // namespace sorvel::dft
