#pragma once
// vk_biquad: every channel of an M x N block through one cascade of
// second-order sections, with caller-held states.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// The computational routine: Y = the filtered x (Y may be x), states
// rewritten.  K is the number of gains to use, at most nsec + 1.
#define SORVEL_VK_BIQUAD_COMPUTE                                                       \
  void COMPUTE(double* Y, const double* x, const int64_t& M, const int64_t& N,         \
               const double* sosCoefficients, const int64_t& nsec,                     \
               const double* sosGains, const int64_t& K, double* sosStates)

SORVEL_DECLARE_BUILDS(SORVEL_VK_BIQUAD_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_biquad = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
