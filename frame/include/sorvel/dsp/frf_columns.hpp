#pragma once
// Coherence and the FRF estimators one output column at a time, in the build
// they are compiled into.  Each function runs lines 0 ... lines-1 of plain
// contiguous columns; the caller chooses the columns (full matrix or
// reference layout), the line count and the loop over channels around them.
#include <cstdint>

#include "sorvel/parallel.hpp"
#include "sorvel/dsp/ops.hpp"
#include "sorvel/dsp/steps.hpp"

namespace sorvel::SORVEL_NS::steps {

// Work of one line of each column step, for sizing the parallel teams: the
// bytes it reads and writes plus its arithmetic (sorvel/parallel.hpp).
inline constexpr double kCoherenceLine = 40 + 6 * kBytesPerOperation;
inline constexpr double kH1Line = 48 + 2 * kBytesPerOperation;
inline constexpr double kH2Line = 40 + 9 * kBytesPerOperation;
inline constexpr double kH3Line = 56 + 15 * kBytesPerOperation;
inline constexpr double kHrLine = 48 + 9 * kBytesPerOperation;

// g = |c|^2 / (a_in a_out): the two auto values multiplied first.  The
// AVX-512 build fuses the squared modulus as its vector loop does, counted
// from the lines it takes apart to reach a 32-byte boundary of g.
inline void coherence_column(const cplx* c, const double* a_in, const double* a_out, double* g,
                             int64_t lines) {
  const int64_t lead = avx512_lead(g, lines);
  for (int64_t f = 0; f < lines; ++f)
    g[f] = ops::coherence(column_norm2(c[f], f, lead), a_out[f], a_in[f]);
}

// H1 = c / a_in, both parts divided by the real auto value.
inline void h1_column(const cplx* c, const double* a_in, cplx* h, int64_t lines) {
  for (int64_t f = 0; f < lines; ++f) h[f] = ops::divide(c[f], a_in[f]);
}

// How H2 takes the cross-spectrum in the other direction.
enum class Reverse {
  as_stored,   // the transposed element of the full matrix, as it is stored
  conjugated,  // the conjugate of the reference-layout column
};

template <Reverse how>
inline cplx reverse(cplx t) {
  if constexpr (how == Reverse::conjugated) return ops::conj(t);
  else return t;
}

// H2 = a_out / t' (complex quotient with the numerator a_out + 0i), t' the
// reversed cross term.
template <Reverse how>
inline void h2_column(const double* a_out, const cplx* t, cplx* h, int64_t lines) {
  for (int64_t f = 0; f < lines; ++f) h[f] = ops::quotient(a_out[f], reverse<how>(t[f]));
}

// H3 from H1 and H2 of the same line, both formed in one pass as above.
template <Reverse how>
inline void h3_column(const cplx* c, const double* a_in, const double* a_out, const cplx* t,
                      cplx* h, int64_t lines, H3Order order) {
  int64_t lo, hi;
  quad_lines(h, lines, lo, hi);
  for (int64_t f = 0; f < lines; ++f) {
    const cplx h1 = ops::divide(c[f], a_in[f]);
    const cplx h2 = ops::quotient(a_out[f], reverse<how>(t[f]));
    h[f] = order == H3Order::halves_then_sum ? h3_halves_then_sum(h1, h2)
                                             : h3_sum_then_half(h1, h2, f >= lo && f < hi);
  }
}

// Hr = n / d, the complex quotient of two cross terms against one reference.
inline void hr_column(const cplx* n, const cplx* d, cplx* h, int64_t lines) {
  for (int64_t f = 0; f < lines; ++f) h[f] = ops::quotient(n[f], d[f]);
}

// Coherence of input channel r1 against every output channel b, then the
// estimate chosen by `type` (1 H1, 2 H2, 3 H3, 4 Hr; any other value none),
// on lines 1 ... L of the full matrix.  C is the one-sided L x N x N cross
// matrix, A the L x N auto term.  Only the slice (:, r1, :) of `coh` and `H`
// is written.  Each of the five loops runs in parallel over the pages b;
// Page is the width of its counter.
template <class Page>
void full_matrix_frf(const cplx* C, const double* A, double* coh, cplx* H, int64_t L, Page pages,
                     int64_t N, int32_t r1, int32_t r2, uint8_t type, H3Order order) {
  if (L < 1 || pages < 1) return;
  const int64_t i1 = int64_t(r1) - 1;
  const int64_t i2 = int64_t(r2) - 1;
  auto col = [L, N](int64_t a, int64_t b) { return a * L + b * L * N; };
  auto autos = [A, L](int64_t c) { return A + c * L; };
  using R = Reverse;

  parallel_for(pages, L * kCoherenceLine, [&](Page b) {
    const int64_t j = int64_t(b) - 1;
    coherence_column(C + col(i1, j), autos(i1), autos(j), coh + col(i1, j), L);
  });
  switch (type) {
    case 1:
      parallel_for(pages, L * kH1Line, [&](Page b) {
        const int64_t j = int64_t(b) - 1;
        h1_column(C + col(i1, j), autos(i1), H + col(i1, j), L);
      });
      break;
    case 2:  // over the transposed element, as stored
      parallel_for(pages, L * kH2Line, [&](Page b) {
        const int64_t j = int64_t(b) - 1;
        h2_column<R::as_stored>(autos(j), C + col(j, i1), H + col(i1, j), L);
      });
      break;
    case 3:
      parallel_for(pages, L * kH3Line, [&](Page b) {
        const int64_t j = int64_t(b) - 1;
        h3_column<R::as_stored>(C + col(i1, j), autos(i1), autos(j), C + col(j, i1),
                                H + col(i1, j), L, order);
      });
      break;
    case 4:
      parallel_for(pages, L * kHrLine, [&](Page b) {
        const int64_t j = int64_t(b) - 1;
        hr_column(C + col(i2, j), C + col(i2, i1), H + col(i1, j), L);
      });
      break;
    default:
      break;
  }
}

}  // namespace sorvel::SORVEL_NS::steps
