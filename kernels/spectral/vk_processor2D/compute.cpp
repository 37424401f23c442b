// vk_processor2D's routine, compiled once per build.
#include "compute.hpp"

#include "sorvel/dsp/power_only.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(double* powerSpectraAvg, double* powerSpectra, const cplx* blockSpectra,
             const double& avgWeight, const int64_t& L, const int64_t& M, const int64_t& N) {
  const int64_t l = L, m = M, n = N;
  const double a = avgWeight;
  // The block spectra are read, never written: the division by M is applied
  // to each magnitude on the fly.
  const double r = 1.0 / double(m);
  steps::power_scaled_magnitude(blockSpectra, m, powerSpectra, l, n, r);
  steps::halve_first_line(powerSpectra, l, n);
  steps::average_lines(powerSpectraAvg, powerSpectra, l, n, a);
}

}  // namespace sorvel::SORVEL_NS
