#pragma once
// vk_processor3D: the full-matrix spectral chain on block spectra computed
// elsewhere, scaled in place by 1/M.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine, in the argument order of the kernel's routine.
#define SORVEL_VK_PROCESSOR3D_COMPUTE                                                       \
  void COMPUTE(double* powerSpectra, double* autoSpectraOneSided,                          \
               ::sorvel::cplx* blockSpectra, double* coherence, ::sorvel::cplx* frfResult, \
               const double& avgWeight, double* autoSpectraAvg,                           \
               ::sorvel::cplx* crossSpectraAvg, ::sorvel::cplx* crossSpectraOneSided,      \
               const int64_t& L, const int32_t* refChannel, const uint8_t* estimatorType,  \
               const int64_t& M, const int64_t& N, const bool& doFrf)

// The cross-spectral average alone (step 2), for tests and benchmarks.
#define SORVEL_VK_PROCESSOR3D_CROSS                                                       \
  void cross_spectral_update(const ::sorvel::cplx* blockSpectra,                          \
                             ::sorvel::cplx* crossSpectraAvg, int64_t M, int64_t N, double w)

SORVEL_DECLARE_BUILDS(SORVEL_VK_PROCESSOR3D_COMPUTE)
SORVEL_DECLARE_BUILDS(SORVEL_VK_PROCESSOR3D_CROSS)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_processor3D = SORVEL_TABLE4(COMPUTE);
}  // namespace sorvel::entry
