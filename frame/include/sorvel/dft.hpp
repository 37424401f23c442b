#pragma once
// Real one-dimensional DFTs in double precision over FFTW, out of place.
//
// Forward: M real samples in, lines 0 ... floor(M/2) out, each multiplied by
// the scale: X(j) = scale * sum x(n) exp(-2 pi i j n / M).
// Backward: lines 0 ... floor(M/2) in (the upper half taken as their
// conjugates), M real samples out: x(n) = scale * sum W(k) exp(+2 pi i k n / M).
//
// One plan per call serves every column; it is made on the first column and
// destroyed with the object (a column whose alignment differs from the first
// one's takes a second plan made for unaligned arrays).  M < 1 makes no plan and transforms nothing.
// FFTW's global state (wisdom, threads, cleanup) is never touched: the host
// uses the same library.
#include <cstdint>

#include "sorvel/types.hpp"

namespace sorvel::dft {

class Forward {
 public:
  Forward(int64_t M, double scale) : n_(M), scale_(scale) {}
  ~Forward();
  Forward(const Forward&) = delete;
  Forward& operator=(const Forward&) = delete;

  // Writes floor(M/2)+1 lines of out; in is left unchanged.
  void run(const double* in, cplx* out);

 private:
  int64_t n_;
  double scale_;
  void* plan_ = nullptr;
};

class Backward {
 public:
  Backward(int64_t M, double scale) : n_(M), scale_(scale) {}
  ~Backward();
  Backward(const Backward&) = delete;
  Backward& operator=(const Backward&) = delete;

  // Reads floor(M/2)+1 lines of in (left unchanged), writes M samples of out.
  void run(const cplx* in, double* out);

 private:
  int64_t n_;
  double scale_;
  void* plan_ = nullptr;
};

}  // namespace sorvel::dft
