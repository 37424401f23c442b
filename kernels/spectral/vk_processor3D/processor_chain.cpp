// vk_processor3D's routine, compiled once per build.
#include "processor_chain.hpp"

#include "sorvel/parallel.hpp"
#include "sorvel/dsp/ops.hpp"
#include "sorvel/dsp/frf_columns.hpp"
#include "sorvel/dsp/steps.hpp"

namespace sorvel::SORVEL_NS {
namespace {

// One column (r, p) of the cross-spectral matrix: every line of G(:, r, p)
// takes one averaging step towards conj(X(f, r)) X(f, p).
inline void cross_column(const cplx* __restrict u, const cplx* __restrict v, cplx* __restrict g,
                         int64_t M, double w) {
  for (int64_t f = 0; f < M; ++f) g[f] = ops::cross_average(g[f], u[f], v[f], w);
}

}  // namespace

void cross_spectral_update(const cplx* blockSpectra, cplx* crossSpectraAvg, int64_t M, int64_t N,
                           double w) {
  if (N < 1 || M < 1) return;
  const cplx* X = blockSpectra;
  // Pages p in parallel; within a page the columns r and their lines in
  // storage order.
  // A page reads its N columns and the block spectra and writes the columns:
  // 48 bytes and four products per line of each column.
  parallel_for(N, double(N * M) * (48 + 8 * kBytesPerOperation), [&](int64_t p) {
    const cplx* v = X + (p - 1) * M;
    cplx* page = crossSpectraAvg + (p - 1) * M * N;
    for (int64_t r = 0; r < N; ++r) cross_column(X + r * M, v, page + r * M, M, w);
  });
}

void COMPUTE(double* powerSpectra, double* autoSpectraOneSided, cplx* blockSpectra,
             double* coherence, cplx* frfResult, const double& avgWeight, double* autoSpectraAvg,
             cplx* crossSpectraAvg, cplx* crossSpectraOneSided, const int64_t& L,
             const int32_t* refChannel, const uint8_t* estimatorType, const int64_t& M,
             const int64_t& N, const bool& doFrf) {
  const int64_t m = M, n = N, l = L;
  // No line or no channel: nothing is read or written (L <= M), and no count
  // of channel pairs is formed.
  if (m < 1 || n < 1) return;
  cplx* X = blockSpectra;

  // 1. The caller's block spectra become X (1/M), in place; every later step
  // reads the scaled values.
  steps::scale_in_place(X, m * n, 1.0 / double(m));
  const double a = avgWeight;

  // 2. Cross-spectral matrix, before the power and the auto-spectra.
  cross_spectral_update(X, crossSpectraAvg, m, n, a);

  // 3. One-sided power of the block; 4. running two-sided auto-spectra, the
  // new term as the square of the modulus; 5. their one-sided copy, the auto
  // term of coherence and of the estimators.
  steps::power_one_sided(X, m, powerSpectra, l, n);
  steps::auto_average(X, m, autoSpectraAvg, n, a, steps::AutoTerm::squared_root);
  steps::one_sided_real(autoSpectraAvg, m, autoSpectraOneSided, l, n);

  // 6. One-sided cross-spectra, column by column.
  steps::one_sided_cross(crossSpectraAvg, m, crossSpectraOneSided, l, n * n, 1);

  // 7. The optional step; 8. coherence and 9. the chosen estimate for input
  // channel r1, H3 as (H2 + H1) 0.5.
  if (!doFrf) return;
  const uint8_t type = estimatorType[0];
  const int32_t r2 = type == 4 ? refChannel[1] : 0;
  steps::full_matrix_frf<int64_t>(crossSpectraOneSided, autoSpectraOneSided, coherence, frfResult,
                                  l, n, n, refChannel[0], r2, type,
                                  steps::H3Order::sum_then_half);
}

}  // namespace sorvel::SORVEL_NS
