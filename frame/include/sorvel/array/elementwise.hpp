#pragma once
// Element-wise loops of the array kernels, in the build they are compiled
// into (routines only).
//
// An element-wise kernel applies one function of vmath.hpp to every element
// of an M x N column-major array, with a scalar conversion before it and one
// after it where the kernel's formula widens, scales or rounds.  The value of
// an element never depends on where it lies in a column or which thread takes
// it: the vector function sees every element in a full vector (vmath::map
// pads the last one), and the conversions are plain IEEE operations.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sorvel/build.hpp"
#include "sorvel/parallel.hpp"
#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS::array {

// Work of one element of a vector math function for the frame's team sizing:
// the element read and written, and the function's arithmetic (measured:
// some 3.5 ns an element in the 128-bit forms, as long as streaming 60 bytes).
inline constexpr double kMathBytesPerElement = 16.0 + 12.0 * kBytesPerOperation;

// Elements a chunked loop passes through its buffer at a time (a multiple of
// every vector width, small enough for the first-level cache).
inline constexpr int64_t kChunk = 512;

// y[i] = post(f(x[i])) for i = 0 ... n-1: f a vector function on elements of
// type A (double or float) as vmath::map takes it, post a conversion of its
// result to an element of y.  x and y may be the same array.
template <class A, class Y, class F, class Post>
inline void map_post(const A* x, Y* y, int64_t n, F f, Post post) {
  alignas(64) A buf[kChunk];
  for (int64_t i0 = 0; i0 < n; i0 += kChunk) {
    const int64_t m = std::min(kChunk, n - i0);
    vmath::map(x + i0, buf, m, f);
    for (int64_t i = 0; i < m; ++i) y[i0 + i] = post(buf[i]);
  }
}

// y[i] = post(f(pre(x[i]))) for i = 0 ... n-1, pre converting an element of x
// to the function's argument type A.  x and y may be the same array.
template <class A, class X, class Y, class Pre, class F, class Post>
inline void map_pre_post(const X* x, Y* y, int64_t n, Pre pre, F f, Post post) {
  alignas(64) A buf[kChunk];
  for (int64_t i0 = 0; i0 < n; i0 += kChunk) {
    const int64_t m = std::min(kChunk, n - i0);
    for (int64_t i = 0; i < m; ++i) buf[i] = pre(x[i0 + i]);
    vmath::map(buf, buf, m, f);
    for (int64_t i = 0; i < m; ++i) y[i0 + i] = post(buf[i]);
  }
}

// Columns 1 ... N of M-row arrays x and y, in parallel over the columns:
// run(x_run, y_run, length) once for each worker's contiguous block of whole
// columns, which lie end to end in both arrays.  On the calling thread the
// block is the whole array.  bytes_per_element states the work for the
// frame's team sizing.
template <class X, class Y, class Run>
inline void column_runs(X* x, Y* y, int64_t M, int64_t N, double bytes_per_element, Run run) {
  if (M < 1 || N < 1) return;
  parallel_blocks(N, bytes_per_element * double(M), [&](int64_t lo, int64_t hi) {
    const int64_t o = (lo - 1) * M;
    run(x + o, y + o, (hi - lo + 1) * M);
  });
}

// A level in decibels: 10 log10(p) + offset from lg = log10(p), in double,
// rounded to single.  The builds with FMA form the product and the sum as one
// fused operation; an offset of 0 gives the rounded product 10 lg in every
// build (log10 never gives -0).
inline float decibel(double lg, double offset) {
  if constexpr (kFused) return float(std::fma(10.0, lg, offset));
  else return float(10.0 * lg + offset);
}

// y[i] = decibel(log10(p[i]), offset) for i = 0 ... n-1.  No clamping: a
// power of 0 gives -Inf, a negative power or NaN gives NaN.
inline void decibels(const double* p, float* y, int64_t n, double offset) {
  map_post(p, y, n, [](vmath::vd v) { return vmath::log10(v); },
           [offset](double lg) { return decibel(lg, offset); });
}

}  // namespace sorvel::SORVEL_NS::array
