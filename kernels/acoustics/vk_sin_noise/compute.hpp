#pragma once
// vk_sin_noise: sine, scaled sine and sine plus uniform noise from phases.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// The computational routine.  n is the number of inputs: 1 gives
// sin(phase), 2 sin(phase) A, 3 or more A sin(phase) + (2 U - 1) B with the
// uniform values U that Y holds on entry.  Y and phase are distinct arrays.
#define SORVEL_VK_SIN_NOISE_COMPUTE                                                     \
  void COMPUTE(const double* phase, double* Y, const int64_t& M, const int64_t& N,      \
               const int& n, const double& A, const double& B)

SORVEL_DECLARE_BUILDS(SORVEL_VK_SIN_NOISE_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_sin_noise = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
