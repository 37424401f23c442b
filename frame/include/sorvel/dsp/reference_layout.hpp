#pragma once
// Steps of the reference layout, in the build they are compiled into.  Every
// channel k is held against one reference (input) channel r: column k of a
// cross-spectral array is the average of conj(X_r) X_k, column r included,
// which is element (f, r, k) of the full matrix.  Arrays are column-major;
// every step takes the column length of each array it walks, so the same
// step serves L-line one-sided arrays and M-line two-sided ones.  Channel
// numbers are counted from 1; r is never range-tested here (the gateways do).
//
// What differs between the kernels of this layout stays a parameter: the
// width of the parallel-loop counter (Count), the form of H1 (a true
// division or a product with the reciprocal), whether H1 runs in parallel,
// and the operation order of H3.  The formulas of one column are the frame's
// (ops.hpp, steps.hpp, frf_columns.hpp); only the product with a reciprocal
// that one kernel's H1 uses is added here.
#include <cstdint>

#include "sorvel/parallel.hpp"
#include "sorvel/dsp/frf_columns.hpp"
#include "sorvel/dsp/ops.hpp"
#include "sorvel/dsp/steps.hpp"

namespace sorvel::SORVEL_NS::reference {

// S(f, k) <- S(f, k) - a (S(f, k) - conj(X(f, r)) X(f, k)) on lines 1 ... M of
// every column k = 1 ... N, on the calling thread, channels in order.
inline void cross_average(const cplx* X, int64_t M, int64_t N, int32_t r, cplx* S, double a) {
  if (N < 1 || M < 1) return;
  const cplx* xr = X + (int64_t(r) - 1) * M;
  for (int64_t k = 0; k < N; ++k) {
    const cplx* xk = X + k * M;
    cplx* s = S + k * M;
    for (int64_t f = 0; f < M; ++f) s[f] = ops::cross_average(s[f], xr[f], xk[f], a);
  }
}

// C1 = 2 S on lines 1 ... L of N columns (S has M lines), line 1 halved, on
// the calling thread: the frame's one-sided copy with all N columns as one
// group, so its single task runs on thread 0 of the team.
inline void one_sided_cross(const cplx* S, int64_t M, cplx* C1, int64_t L, int64_t N) {
  steps::one_sided_cross(S, M, C1, L, N, N);
}

// coh(f, k) = |C(f, k)|^2 / (A(f, r) A(f, k)) on lines 1 ... `lines` of every
// column k, as a parallel loop over k.  C, A and coh have column lengths ldc,
// lda and ldcoh.
template <class Count>
void coherence(const cplx* C, int64_t ldc, const double* A, int64_t lda, double* coh,
               int64_t ldcoh, int64_t lines, int64_t N, int32_t r) {
  if (N < 1 || lines < 1) return;
  const double* Ar = A + (int64_t(r) - 1) * lda;
  parallel_for(Count(N), lines * steps::kCoherenceLine, [&](Count col) {
    const int64_t k = int64_t(col) - 1;
    steps::coherence_column(C + k * ldc, Ar, A + k * lda, coh + k * ldcoh, lines);
  });
}

// How H1 = C / A(f, r) is formed.
enum class H1Form {
  divide,      // each part divided by A(f, r)
  reciprocal,  // each part multiplied by 1.0 / A(f, r)
};

// The forms an estimating kernel fixes.  H2 always runs on the calling thread
// and H3 always as a parallel loop; its H1 term is always a true division.
struct Estimators {
  H1Form h1;
  bool h1_parallel;
  steps::H3Order h3;
};

// H1 with the reciprocal of the input channel's auto term.
inline void h1_reciprocal_column(const cplx* c, const double* a_in, cplx* h, int64_t lines) {
  for (int64_t f = 0; f < lines; ++f) {
    const double q = 1.0 / a_in[f];
    h[f] = {c[f].re * q, c[f].im * q};
  }
}

// The estimate `type` (1 H1, 2 H2, 3 H3; any other value writes nothing) of
// every channel k with r as input channel, on lines 1 ... `lines`, into H
// (column length ldh).  C and A are the cross and auto terms the coherence
// uses; H2 divides by the conjugate of the stored column, the cross term
// taken the other way round.
template <class Count>
void estimate(const cplx* C, int64_t ldc, const double* A, int64_t lda, cplx* H, int64_t ldh,
              int64_t lines, int64_t N, int32_t r, uint8_t type, Estimators forms) {
  if (N < 1 || lines < 1) return;
  using steps::Reverse;
  const double* Ar = A + (int64_t(r) - 1) * lda;
  auto h1 = [&](int64_t k) {
    if (forms.h1 == H1Form::reciprocal)
      h1_reciprocal_column(C + k * ldc, Ar, H + k * ldh, lines);
    else
      steps::h1_column(C + k * ldc, Ar, H + k * ldh, lines);
  };
  switch (type) {
    case 1:
      if (forms.h1_parallel)
        parallel_for(Count(N), lines * steps::kH1Line, [&](Count col) { h1(int64_t(col) - 1); });
      else
        for (int64_t k = 0; k < N; ++k) h1(k);
      break;
    case 2:
      for (int64_t k = 0; k < N; ++k)
        steps::h2_column<Reverse::conjugated>(A + k * lda, C + k * ldc, H + k * ldh, lines);
      break;
    case 3:
      parallel_for(Count(N), lines * steps::kH3Line, [&](Count col) {
        const int64_t k = int64_t(col) - 1;
        const cplx* c = C + k * ldc;
        steps::h3_column<Reverse::conjugated>(c, Ar, A + k * lda, c, H + k * ldh, lines, forms.h3);
      });
      break;
    default:
      break;
  }
}

}  // namespace sorvel::SORVEL_NS::reference
