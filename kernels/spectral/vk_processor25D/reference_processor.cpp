// vk_processor25D's routine, compiled once per build.
#include "reference_processor.hpp"

#include "sorvel/dsp/reference_layout.hpp"
#include "sorvel/dsp/steps.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(cplx* blockSpectra, const double& avgWeight, const int32_t* refChannel,
             double* autoSpectraAvg, cplx* crossSpectraAvg, double* powerSpectra,
             double* autoSpectraOneSided, cplx* crossSpectraOneSided, const int64_t& M,
             const int64_t& N, const int64_t& L, double* coherence, cplx* frfResult,
             const uint8_t* estimatorType, const int32_t& doFrf) {
  const int64_t m = M, n = N, l = L;
  const double a = avgWeight;
  cplx* X = blockSpectra;
  // No line or no channel: nothing is read or written (L <= M).
  if (m < 1 || n < 1) return;

  // 1. The caller's block spectra become X/M, in place; every later step
  // reads the scaled values.
  steps::scale_in_place(X, m * n, 1.0 / double(m));

  // 2. Running cross-spectra of every channel against r, X(:, k) conj(X(:, r)).
  const int32_t r = refChannel[0];
  reference::cross_average(X, m, n, r, crossSpectraAvg, a);

  // 3. One-sided power of the block; 4. running two-sided auto-spectra.
  steps::power_one_sided(X, m, powerSpectra, l, n);
  steps::auto_average(X, m, autoSpectraAvg, n, a, steps::AutoTerm::squared_modulus);

  // 5. One-sided auto-spectra, the auto term of coherence and estimators;
  // 6. one-sided cross-spectra.
  steps::one_sided_real(autoSpectraAvg, m, autoSpectraOneSided, l, n);
  reference::one_sided_cross(crossSpectraAvg, m, crossSpectraOneSided, l, n);

  if ((doFrf & 1) == 0) return;

  // 8. Coherence against r; 9. the estimate: H1 by the reciprocal of the
  // reference's auto term as a parallel loop, H3 as (H1 + H2) 0.5.
  reference::coherence<int64_t>(crossSpectraOneSided, l, autoSpectraOneSided, l, coherence, l, l,
                                n, r);
  const uint8_t type = estimatorType[0];
  reference::estimate<int64_t>(crossSpectraOneSided, l, autoSpectraOneSided, l, frfResult, l, l, n,
                               r, type,
                               {reference::H1Form::reciprocal, true, steps::H3Order::sum_then_half});
}

}  // namespace sorvel::SORVEL_NS
