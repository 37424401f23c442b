#pragma once
// vk_zwicker_loudness_stationary: Zwicker loudness (ISO 532-1) of stationary
// sound, one spectrum of 28 third-octave band mean squares at a time: the
// total loudness and the specific loudness over 240 steps of 0.1 Bark.
#include <algorithm>
#include <cstdint>

#include "sorvel/acoustics/loudness_tables.hpp"
#include "sorvel/dispatch.hpp"

namespace sorvel::stationary_loudness {

// Spectra that go through the band and core loudness steps together.
inline constexpr int64_t kBatch = 64;

// Work memory of a call over N spectra, in doubles: band levels, core
// loudness and its work columns for one batch, and one pattern of 240 steps
// for calls that keep no specific loudness.
inline constexpr int64_t work_elements(int64_t N) {
  const int64_t lanes = std::clamp<int64_t>(N, 0, kBatch);
  return lanes * (loudness::kThirdOctaveBands + loudness::kCriticalBands + loudness::kLowBands + 1) +
         loudness::kSteps;
}

}  // namespace sorvel::stationary_loudness

// The computational routine.  thirdOctaveMeanSquares: 28 x N (Pa^2);
// fieldType: bit 0 set for the diffuse field; totalLoudness: 1 x N (sone);
// specificLoudness: 240 x N (sone per Bark), or null when the caller keeps
// no specific loudness; work: work_elements(N) doubles.
#define SORVEL_VK_ZWICKER_LOUDNESS_STATIONARY_COMPUTE                                      \
  void COMPUTE(const double* thirdOctaveMeanSquares, uint8_t fieldType, int64_t N,        \
               double* totalLoudness, double* specificLoudness, double* work)

SORVEL_DECLARE_BUILDS(SORVEL_VK_ZWICKER_LOUDNESS_STATIONARY_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_zwicker_loudness_stationary = SORVEL_TABLE4(COMPUTE);
}  // namespace sorvel::entry
