#pragma once
// Coherence and the FRF estimators one output column at a time, in the build
// they are compiled into.  Each function runs lines 0 ... lines-1 of plain
// contiguous columns; the caller chooses the columns (full matrix or
// reference layout), the line count and the loop over channels around them.
#include <cstdint>

#include "sorvel/spectral/ops.hpp"
#include "sorvel/spectral/steps.hpp"

namespace sorvel::SORVEL_NS::steps {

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

}  // namespace sorvel::SORVEL_NS::steps
