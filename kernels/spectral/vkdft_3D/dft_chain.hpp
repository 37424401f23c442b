#pragma once
// vkdft_3D: the full-matrix spectral chain on one time block.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine, in the argument order of the kernel's routine.
#define SORVEL_VKDFT_3D_DFT                                                                  \
  void DFT(const double* timeBlocks, ::sorvel::cplx* blockSpectra, double* powerSpectraAvg,  \
           double* powerSpectra, double* autoSpectraAvg, ::sorvel::cplx* crossSpectraAvg,    \
           ::sorvel::cplx* crossSpectraOneSided, ::sorvel::cplx* frfResult, double* coherence, \
           const uint8_t* estimatorType, const double& avgWeight, const int64_t& M,          \
           const int64_t& N, const int64_t& L, const int32_t* refChannel, const bool& doFrf)

// The cross-spectral average alone (step 5), for tests and benchmarks.
#define SORVEL_VKDFT_3D_CROSS                                                            \
  void cross_spectral_average(const ::sorvel::cplx* blockSpectra,                        \
                              ::sorvel::cplx* crossSpectraAvg, int64_t M, int64_t N, double w)

SORVEL_DECLARE_BUILDS(SORVEL_VKDFT_3D_DFT)
SORVEL_DECLARE_BUILDS(SORVEL_VKDFT_3D_CROSS)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vkdft_3D = SORVEL_TABLE4(DFT);
}  // namespace sorvel::entry
