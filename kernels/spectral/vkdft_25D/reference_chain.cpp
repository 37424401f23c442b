// vkdft_25D's routine, compiled once per build.
#include "reference_chain.hpp"

#include "sorvel/dsp/block_transform.hpp"
#include "sorvel/dsp/power_only.hpp"
#include "sorvel/dsp/reference_layout.hpp"
#include "sorvel/dsp/steps.hpp"

namespace sorvel::SORVEL_NS {

void DFT(const double* timeBlocks, cplx* blockSpectra, double* powerSpectraAvg,
         double* powerSpectra, double* autoSpectraAvg, cplx* crossSpectraAvg,
         cplx* crossSpectraOneSided, cplx* frfResult, double* coherence,
         const uint8_t& estimatorType, const double& avgWeight, const int64_t& M,
         const int64_t& N, const int64_t& L, const int32_t& refChannel, const bool& doFrf) {
  const int64_t m = M, n = N, l = L;
  const double a = avgWeight;
  const int32_t r = refChannel;
  // No line or no channel: nothing is read or written (L <= M).
  if (m < 1 || n < 1) return;

  // 1-2. Block spectra, scaled by 1/M, the upper half mirrored column by column.
  dsp::block_transform(timeBlocks, blockSpectra, m, n, 1.0 / double(m));

  // 3. One-sided power of the block (line 1 halved); 4. its running average.
  steps::power_one_sided(blockSpectra, m, powerSpectra, l, n);
  steps::average_lines(powerSpectraAvg, powerSpectra, l, n, a);

  // 5. Running two-sided auto-spectra, neither doubled nor halved.
  steps::auto_average(blockSpectra, m, autoSpectraAvg, n, a, steps::AutoTerm::squared_modulus);

  // 6. Running cross-spectra of every channel against r; 7. their one-sided copy.
  reference::cross_average(blockSpectra, m, n, r, crossSpectraAvg, a);
  reference::one_sided_cross(crossSpectraAvg, m, crossSpectraOneSided, l, n);

  if (!doFrf) return;

  // 8. Coherence against r, over the power average as auto term; 9. the estimate:
  // H1 by division on the calling thread, H3 as H2/2 + H1/2.
  reference::coherence<int32_t>(crossSpectraOneSided, l, powerSpectraAvg, l, coherence, l, l, n, r);
  const uint8_t type = estimatorType;
  reference::estimate<int32_t>(crossSpectraOneSided, l, powerSpectraAvg, l, frfResult, l, l, n, r,
                               type,
                               {reference::H1Form::divide, false, steps::H3Order::halves_then_sum});
}

}  // namespace sorvel::SORVEL_NS
