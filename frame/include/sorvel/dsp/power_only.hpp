#pragma once
// Steps of the power-only chains, in the build they are compiled into: the
// one-sided power of every channel and its running average, with no block
// spectra, auto- or cross-spectra kept.  P and A are L x N, column-major.
// The DC halving and the running average are the general steps of steps.hpp.
#include <cmath>
#include <cstdint>

#include "sorvel/parallel.hpp"
#include "sorvel/dsp/ops.hpp"
#include "sorvel/dsp/steps.hpp"

namespace sorvel::SORVEL_NS::steps {

// p(f) = re^2 + im^2 of W(f), f = 1 ... L, for one column whose transform
// already carries the factor 2 of the one-sided power in its scale
// (sqrt(2)/M).  Line 1 is left to the caller.
inline void power_squared_column(const cplx* W, double* p, int64_t L) {
  const int64_t lead = avx512_lead(p, L);
  for (int64_t f = 0; f < L; ++f) p[f] = column_norm2(W[f], f, lead);
}

// P(f, k) = (2 m) m with m = |X(f, k)| r, the magnitude of the unscaled
// spectrum times the reciprocal r of its length, on lines 1 ... L of every
// column (X has M lines).  A parallel loop over the N columns with a 64-bit
// counter, one whole column per iteration.  Line 1 is left to the caller.
inline void power_scaled_magnitude(const cplx* X, int64_t M, double* P, int64_t L, int64_t N,
                                   double r) {
  if (L < 1 || N < 1) return;
  // Per line: 16 bytes read, 8 written, a square root and five operations.
  parallel_for(N, L * (24 + 6 * kBytesPerOperation), [&](int64_t k) {
    const cplx* x = X + (k - 1) * M;
    double* p = P + (k - 1) * L;
    const int64_t lead = avx512_lead(p, L);
    for (int64_t f = 0; f < L; ++f) {
      const double m = std::sqrt(column_norm2(x[f], f, lead)) * r;
      p[f] = (2.0 * m) * m;
    }
  });
}

}  // namespace sorvel::SORVEL_NS::steps
