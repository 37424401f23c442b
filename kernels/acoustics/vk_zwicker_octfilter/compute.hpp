#pragma once
// vk_zwicker_octfilter: the 28-band third-octave filter bank and its level
// detector, one level row per 24 samples, states held by the caller.
#include <cstdint>

#include "sorvel/dispatch.hpp"

namespace sorvel::octfilter {
inline constexpr int64_t kBands = 28;
// Samples per level row.
inline constexpr int64_t kRowSamples = 24;
// Sections of each band filter and of each smoothing filter.
inline constexpr int64_t kBandSections = 3;
inline constexpr int64_t kSmoothingSections = 2;
}  // namespace sorvel::octfilter

// The computational routine, in the order of the kernel's inputs.  The level
// array has R = M/24 rows (rounded down) per band and channel.
#define SORVEL_VK_ZWICKER_OCTFILTER_COMPUTE                                               \
  void COMPUTE(const double* x, const int64_t& M, const int64_t& N,                       \
               double* thirdOctaveLevels, const double* bandCoefficients,                 \
               const double* bandGains, double* bandStates,                               \
               const double* smoothingCoefficients, double* smoothingStates)

SORVEL_DECLARE_BUILDS(SORVEL_VK_ZWICKER_OCTFILTER_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_zwicker_octfilter = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
