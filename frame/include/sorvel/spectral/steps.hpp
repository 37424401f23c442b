#pragma once
// Steps that several spectral kernels share, in the build they are compiled
// into: the one-sided power of a block, the running two-sided auto-spectra,
// the one-sided copies, and coherence with the FRF estimators on the full
// channel matrix.  Arrays are column-major with explicit extents; complex
// arrays are interleaved.
#include <cmath>
#include <cstdint>

#include "sorvel/parallel.hpp"
#include "sorvel/spectral/ops.hpp"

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

// P(f, c) = (2 s) s with s = |X(f, c)|, f = 1 ... L; then line 1 halved.
inline void power_one_sided(const cplx* X, int64_t M, double* P, int64_t L, int64_t N) {
  for (int64_t c = 0; c < N; ++c) {
    const cplx* x = X + c * M;
    double* p = P + c * L;
    const int64_t lead = avx512_lead(p, L);
    for (int64_t f = 0; f < L; ++f) {
      const double s = std::sqrt(column_norm2(x[f], f, lead));
      p[f] = (2.0 * s) * s;
    }
  }
  if (L >= 1)
    for (int64_t c = 0; c < N; ++c) P[c * L] = 0.5 * P[c * L];
}

// How the plain (SSE2) form takes the new term |X|^2 of the auto-spectra.
enum class AutoTerm {
  squared_modulus,  // G - a (G - (re^2 + im^2))
  squared_root,     // s = sqrt(re^2 + im^2); G - (G - s s) a
};

// Running two-sided auto-spectra on all M lines of N columns.  The fused
// builds form d = G - s s and then G - a d, each with one rounding.
inline void auto_average(const cplx* X, int64_t M, double* G, int64_t N, double a, AutoTerm term) {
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
  for (int64_t c = 0; c < N; ++c)
    for (int64_t f = 0; f < L; ++f) Sa[c * L + f] = 2.0 * S[c * M + f];
  if (L >= 1)
    for (int64_t c = 0; c < N; ++c) Sa[c * L] = 0.5 * Sa[c * L];
}

// C = 2 S on lines 1 ... L of `columns` complex columns (S has M lines), as a
// parallel loop over groups of `group` consecutive columns (pages of the full
// matrix, or single columns); then line 1 of every column halved on the
// calling thread.  Doubling and halving are exact.
inline void one_sided_cross(const cplx* S, int64_t M, cplx* C, int64_t L, int64_t columns,
                            int64_t group) {
  if (columns < 1 || group < 1) return;
  const int64_t tasks = columns / group;
  parallel_for(tasks, [&](int64_t t) {
    for (int64_t col = (t - 1) * group; col < t * group; ++col) {
      const cplx* s = S + col * M;
      cplx* c = C + col * L;
      for (int64_t f = 0; f < L; ++f) c[f] = {2.0 * s[f].re, 2.0 * s[f].im};
    }
  });
  if (L >= 1)
    for (int64_t col = 0; col < columns; ++col) C[col * L] = {0.5 * C[col * L].re, 0.5 * C[col * L].im};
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

// Coherence of input channel r1 against every output channel b, then the
// estimate chosen by `type` (1 H1, 2 H2, 3 H3, 4 Hr; any other value none),
// on lines 1 ... L of the full matrix.  C is the one-sided L x N x N cross
// matrix, A the L x N auto term.  Only the slice (:, r1, :) of `coh` and `H`
// is written.  Page is the width of the page counter of the parallel loops.
template <class Page>
void full_matrix_frf(const cplx* C, const double* A, double* coh, cplx* H, int64_t L, Page pages,
                     int64_t N, int32_t r1, int32_t r2, uint8_t type, H3Order order) {
  const int64_t i1 = int64_t(r1) - 1;
  const int64_t i2 = int64_t(r2) - 1;
  auto col = [L, N](int64_t a, int64_t b) { return a * L + b * L * N; };
  const double* A1 = A + i1 * L;

  parallel_for(pages, [&](Page page) {
    const int64_t b = int64_t(page) - 1;
    const cplx* c = C + col(i1, b);
    const double* Ab = A + b * L;
    double* g = coh + col(i1, b);
    const int64_t lead = avx512_lead(g, L);
    for (int64_t f = 0; f < L; ++f) g[f] = ops::coherence(column_norm2(c[f], f, lead), Ab[f], A1[f]);
  });

  switch (type) {
    case 1:
      parallel_for(pages, [&](Page page) {
        const int64_t b = int64_t(page) - 1;
        const cplx* c = C + col(i1, b);
        cplx* h = H + col(i1, b);
        for (int64_t f = 0; f < L; ++f) h[f] = ops::divide(c[f], A1[f]);
      });
      break;
    case 2:
      parallel_for(pages, [&](Page page) {
        const int64_t b = int64_t(page) - 1;
        const cplx* t = C + col(b, i1);  // the transposed element, as stored
        const double* Ab = A + b * L;
        cplx* h = H + col(i1, b);
        for (int64_t f = 0; f < L; ++f) h[f] = ops::quotient(Ab[f], t[f]);
      });
      break;
    case 3:
      parallel_for(pages, [&](Page page) {
        const int64_t b = int64_t(page) - 1;
        const cplx* c = C + col(i1, b);
        const cplx* t = C + col(b, i1);
        const double* Ab = A + b * L;
        cplx* h = H + col(i1, b);
        int64_t lo, hi;
        quad_lines(h, L, lo, hi);
        for (int64_t f = 0; f < L; ++f) {
          const cplx h1 = ops::divide(c[f], A1[f]);
          const cplx h2 = ops::quotient(Ab[f], t[f]);
          h[f] = order == H3Order::halves_then_sum ? h3_halves_then_sum(h1, h2)
                                                   : h3_sum_then_half(h1, h2, f >= lo && f < hi);
        }
      });
      break;
    case 4:
      parallel_for(pages, [&](Page page) {
        const int64_t b = int64_t(page) - 1;
        const cplx* n = C + col(i2, b);
        const cplx* d = C + col(i2, i1);
        cplx* h = H + col(i1, b);
        for (int64_t f = 0; f < L; ++f) h[f] = ops::quotient(n[f], d[f]);
      });
      break;
    default:
      break;
  }
}

}  // namespace sorvel::SORVEL_NS::steps
