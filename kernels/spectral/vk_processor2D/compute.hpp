#pragma once
// vk_processor2D: averaged one-sided power of block spectra computed
// elsewhere, which stay as they are.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine, in the argument order of the kernel's routine.
#define SORVEL_VK_PROCESSOR2D_COMPUTE                                                   \
  void COMPUTE(double* powerSpectraAvg, double* powerSpectra,                          \
               const ::sorvel::cplx* blockSpectra, const double& avgWeight,            \
               const int64_t& L, const int64_t& M, const int64_t& N)

SORVEL_DECLARE_BUILDS(SORVEL_VK_PROCESSOR2D_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_processor2D = SORVEL_TABLE4(COMPUTE);
}  // namespace sorvel::entry
