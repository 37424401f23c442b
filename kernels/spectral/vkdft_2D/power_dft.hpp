#pragma once
// vkdft_2D: averaged one-sided power of every channel of one time block.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine.  `work` holds at least floor(M/2)+1 complex
// values (64-byte aligned) and receives each column's transform in turn.
#define SORVEL_VKDFT_2D_POWER_DFT                                                        \
  void power_dft(const double* timeBlocks, double* powerSpectraAvg, double* powerSpectra, \
                 const double& avgWeight, const int64_t& M, const int64_t& N,            \
                 const int64_t& L, ::sorvel::cplx* work)

SORVEL_DECLARE_BUILDS(SORVEL_VKDFT_2D_POWER_DFT)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vkdft_2D = SORVEL_TABLE4(power_dft);
}  // namespace sorvel::entry
