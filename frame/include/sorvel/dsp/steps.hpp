#pragma once
// Steps that several spectral kernels share, in the build they are compiled
// into: the one-sided power of a block, the running averages, the running
// two-sided auto-spectra and the one-sided copies.  Coherence and the FRF
// estimators are in frf_columns.hpp.  Arrays are column-major with explicit extents; complex
// arrays are interleaved.  A step over arrays without elements (no line or
// no column, however many of the other) returns at once: it never walks
// columns of no lines.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "sorvel/parallel.hpp"
#include "sorvel/dsp/ops.hpp"

namespace sorvel::SORVEL_NS::steps {

// Squared modulus of line f of a column whose AVX-512 vector loop starts at
// line `lead`: the plain sum before it, the alternating fused form from it.
inline double column_norm2(cplx x, int64_t f, int64_t lead) {
  if constexpr (kAvx512) {
    if (f >= lead) return ops::norm2_fused(x, ((f - lead) & 1) != 0);
  }
  return ops::norm2(x);
}

// X <- X r, both parts of `count` complex elements, in place: the caller's
// unscaled block spectra times the rounded reciprocal r = 1/M.
inline void scale_in_place(cplx* X, int64_t count, double r) {
  for (int64_t i = 0; i < count; ++i) X[i] = {X[i].re * r, X[i].im * r};
}

// P(1, k) = 0.5 P(1, k) for every column: the DC line of a one-sided array.
inline void halve_first_line(double* P, int64_t L, int64_t N) {
  if (L < 1) return;
  for (int64_t k = 0; k < N; ++k) P[k * L] = 0.5 * P[k * L];
}

// A(f, k) <- A(f, k) - a (A(f, k) - P(f, k)) on lines 1 ... L of N columns.
inline void average_lines(double* A, const double* P, int64_t L, int64_t N, double a) {
  if (L < 1 || N < 1) return;
  for (int64_t k = 0; k < N; ++k) {
    double* y = A + k * L;
    const double* x = P + k * L;
    for (int64_t f = 0; f < L; ++f) y[f] = ops::average(y[f], x[f], a);
  }
}

// P(f, c) = (2 s) s with s = |X(f, c)|, f = 1 ... L; then line 1 halved.
inline void power_one_sided(const cplx* X, int64_t M, double* P, int64_t L, int64_t N) {
  if (L < 1 || N < 1) return;
  for (int64_t c = 0; c < N; ++c) {
    const cplx* x = X + c * M;
    double* p = P + c * L;
    const int64_t lead = avx512_lead(p, L);
    for (int64_t f = 0; f < L; ++f) {
      const double s = std::sqrt(column_norm2(x[f], f, lead));
      p[f] = (2.0 * s) * s;
    }
  }
  halve_first_line(P, L, N);
}

// How the plain (SSE2) form takes the new term |X|^2 of the auto-spectra.
enum class AutoTerm {
  squared_modulus,  // G - a (G - (re^2 + im^2))
  squared_root,     // s = sqrt(re^2 + im^2); G - (G - s s) a
};

// Running two-sided auto-spectra on all M lines of N columns.  The fused
// builds form d = G - s s and then G - a d, each with one rounding.
inline void auto_average(const cplx* X, int64_t M, double* G, int64_t N, double a, AutoTerm term) {
  if (M < 1 || N < 1) return;
  for (int64_t c = 0; c < N; ++c) {
    const cplx* x = X + c * M;
    double* g = G + c * M;
    const int64_t lead = avx512_lead(g, M);
    for (int64_t f = 0; f < M; ++f) {
      const double n2 = column_norm2(x[f], f, lead);
      if constexpr (kFused) {
        const double s = std::sqrt(n2);
        const double d = std::fma(-s, s, g[f]);
        g[f] = std::fma(-a, d, g[f]);
      } else if (term == AutoTerm::squared_modulus) {
        g[f] = ops::average(g[f], n2, a);
      } else {
        const double s = std::sqrt(n2);
        g[f] = ops::average(g[f], s * s, a);
      }
    }
  }
}

// Sa = 2 S on lines 1 ... L of N columns (S has M lines), then line 1 halved.
inline void one_sided_real(const double* S, int64_t M, double* Sa, int64_t L, int64_t N) {
  if (L < 1 || N < 1) return;
  for (int64_t c = 0; c < N; ++c)
    for (int64_t f = 0; f < L; ++f) Sa[c * L + f] = 2.0 * S[c * M + f];
  halve_first_line(Sa, L, N);
}

// C = 2 S on lines 1 ... L of `columns` complex columns (S has M lines), as a
// parallel loop over groups of `group` consecutive columns (pages of the full
// matrix, or single columns); then line 1 of every column halved on the
// calling thread.  Doubling and halving are exact.
// c = 2 s on `lines` lines (exact).  The one-sided copies only write c: with
// `stream` (c 16-byte aligned) the stores bypass the cache (non-temporal),
// so that c's lines are not first read from memory; the values are the same
// either way.  A thread that streamed calls stream_done() before its loop
// joins.
inline void double_lines(const cplx* s, cplx* c, int64_t lines, bool stream) {
  if (stream) {
    const __m128d two = _mm_set1_pd(2.0);
    for (int64_t f = 0; f < lines; ++f)
      _mm_stream_pd(&c[f].re, _mm_mul_pd(two, _mm_loadu_pd(&s[f].re)));
  } else {
    for (int64_t f = 0; f < lines; ++f) c[f] = {2.0 * s[f].re, 2.0 * s[f].im};
  }
}
inline bool can_stream(const cplx* c) { return reinterpret_cast<uintptr_t>(c) % 16 == 0; }
inline void stream_done() { _mm_sfence(); }

// Line 1 of `columns` L-line complex columns halved, on the calling thread.
inline void halve_first_line(cplx* C, int64_t L, int64_t columns) {
  if (L < 1) return;
  for (int64_t col = 0; col < columns; ++col) C[col * L] = {0.5 * C[col * L].re, 0.5 * C[col * L].im};
}

inline void one_sided_cross(const cplx* S, int64_t M, cplx* C, int64_t L, int64_t columns,
                            int64_t group) {
  if (L < 1 || columns < 1 || group < 1) return;
  const int64_t tasks = columns / group;
  const bool stream = can_stream(C);
  parallel_for(tasks, double(group * L) * 32, [&](int64_t t) {
    for (int64_t col = (t - 1) * group; col < t * group; ++col)
      double_lines(S + col * M, C + col * L, L, stream);
    if (stream) stream_done();
  });
  halve_first_line(C, L, columns);
}

// Lines 1 ... L of `columns` complex columns of M lines into an L-line array,
// column by column in order, on the calling thread.  memmove keeps it right
// when a caller passes one array for both.
inline void copy_lines(const cplx* src, int64_t M, cplx* dst, int64_t L, int64_t columns) {
  if (L < 1) return;
  for (int64_t c = 0; c < columns; ++c)
    std::memmove(dst + c * L, src + c * M, size_t(L) * sizeof(cplx));
}

// The operation order of H3 = H1/2 + H2/2, fixed per kernel.
enum class H3Order {
  halves_then_sum,  // h1/2 + h2/2 in every build
  sum_then_half,    // (h2 + h1) 0.5; fused on the lines the vector loop takes four at a time
};

// Lines of an L-line complex output column that the fused builds take four
// at a time: [lo, hi).  The rest go one at a time.
inline void quad_lines(const cplx* out, int64_t L, int64_t& lo, int64_t& hi) {
  lo = hi = 0;
  if constexpr (!kFused) return;
  if (L < 4) return;
  const auto addr = reinterpret_cast<uintptr_t>(out);
  if (addr % 16 != 0) return;
  lo = (addr % 32 == 0) ? 0 : 1;
  hi = lo + (L - lo) / 4 * 4;
}

inline cplx h3_sum_then_half(cplx h1, cplx h2, bool quad) {
  if (kFused && quad)
    return {std::fma(h2.re, 0.5, 0.5 * h1.re), std::fma(h2.im, 0.5, 0.5 * h1.im)};
  return {(h2.re + h1.re) * 0.5, (h2.im + h1.im) * 0.5};
}

inline cplx h3_halves_then_sum(cplx h1, cplx h2) {
  return {h1.re / 2.0 + h2.re / 2.0, h1.im / 2.0 + h2.im / 2.0};
}

}  // namespace sorvel::SORVEL_NS::steps
