#pragma once
// vk_processor25D: the reference-layout spectral chain on block spectra
// computed elsewhere.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine, in the argument order of the kernel's routine.
// coherence, frfResult and estimatorType are read only when the lowest bit of
// doFrf is set (the gateway passes -1 or 0).
#define SORVEL_VK_PROCESSOR25D_COMPUTE                                                        \
  void COMPUTE(::sorvel::cplx* blockSpectra, const double& avgWeight, const int32_t* refChannel, \
               double* autoSpectraAvg, ::sorvel::cplx* crossSpectraAvg, double* powerSpectra,    \
               double* autoSpectraOneSided, ::sorvel::cplx* crossSpectraOneSided,                \
               const int64_t& M, const int64_t& N, const int64_t& L, double* coherence,          \
               ::sorvel::cplx* frfResult, const uint8_t* estimatorType, const int32_t& doFrf)

SORVEL_DECLARE_BUILDS(SORVEL_VK_PROCESSOR25D_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_processor25D = SORVEL_TABLE4(COMPUTE);
}  // namespace sorvel::entry
