#pragma once
// vkdft_pinknoise: a real signal shaped in place so that the power of DFT
// line k falls as 1/(k+1).
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine: the first M samples of `noiseSignal` are
// replaced.  `work` holds at least floor(M/2)+1 complex values (64-byte
// aligned).
#define SORVEL_VKDFT_PINKNOISE_SHAPE \
  void pink_shape(double* noiseSignal, const int64_t& M, ::sorvel::cplx* work)

SORVEL_DECLARE_BUILDS(SORVEL_VKDFT_PINKNOISE_SHAPE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vkdft_pinknoise = SORVEL_TABLE4(pink_shape);
}  // namespace sorvel::entry
