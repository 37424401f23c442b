#pragma once
// vkdft_25D: the reference-layout spectral chain on one time block.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine, in the argument order of the kernel's routine.
// frfResult, coherence and estimatorType are read only when doFrf is set.
#define SORVEL_VKDFT_25D_DFT                                                                 \
  void DFT(const double* timeBlocks, ::sorvel::cplx* blockSpectra, double* powerSpectraAvg,  \
           double* powerSpectra, double* autoSpectraAvg, ::sorvel::cplx* crossSpectraAvg,    \
           ::sorvel::cplx* crossSpectraOneSided, ::sorvel::cplx* frfResult, double* coherence, \
           const uint8_t& estimatorType, const double& avgWeight, const int64_t& M,          \
           const int64_t& N, const int64_t& L, const int32_t& refChannel, const bool& doFrf)

SORVEL_DECLARE_BUILDS(SORVEL_VKDFT_25D_DFT)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vkdft_25D = SORVEL_TABLE4(DFT);
}  // namespace sorvel::entry
