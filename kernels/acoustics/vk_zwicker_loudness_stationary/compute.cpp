// vk_zwicker_loudness_stationary's routine, compiled once per build.
#include "compute.hpp"

#include "sorvel/acoustics/loudness.hpp"

namespace sorvel::SORVEL_NS {

// For N = 0 lanes is 0 too, but the loop is never entered, so its zero step does not matter.
SORVEL_VK_ZWICKER_LOUDNESS_STATIONARY_COMPUTE {
  using namespace loudness;
  const bool diffuse = (fieldType & 1) != 0;
  const int64_t lanes = std::min(N, stationary_loudness::kBatch);
  double* levels = work;                              // 28 columns of `lanes`
  double* core = levels + kThirdOctaveBands * lanes;  // 20 columns
  double* core_work = core + kCriticalBands * lanes;  // kCoreWorkColumns columns
  double* own_pattern = core_work + kCoreWorkColumns * lanes;

  for (int64_t k0 = 0; k0 < N; k0 += lanes) {
    // With N = 135 the batches hold 64, 64 and 7 spectra; the column stride stays lanes even for
    // the short one.
    const int64_t n = std::min(lanes, N - k0);
    // Spectrum k0 + i becomes lane i of every band column.
    const double* x = thirdOctaveMeanSquares + k0 * kThirdOctaveBands;
    for (int t = 0; t < kThirdOctaveBands; ++t) {
      double* l = levels + t * lanes;
      for (int64_t i = 0; i < n; ++i) l[i] = x[i * kThirdOctaveBands + t];
      band_levels(l, l, n);
    }
    core_loudness(levels, lanes, n, diffuse, core, lanes, core_work);
    for (int64_t i = 0; i < n; ++i) {
      const int64_t k = k0 + i;
      // Without an output array each spectrum overwrites the same scratch pattern, as only its
      // total is kept.
      double* pattern = specificLoudness ? specificLoudness + k * kSteps : own_pattern;
      // Lane i's bands lie lanes apart, hence the stride.
      totalLoudness[k] = specific_loudness(core + i, lanes, pattern);
    }
  }
}

}  // namespace sorvel::SORVEL_NS
