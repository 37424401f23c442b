#pragma once
// vk_invlog: 10^(x r) with r = 1/factor, the inverse of vk_log10 with the
// same factor, of every element of an M x N array.  With over_x the results
// replace x and y is not used; otherwise they go into y.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// Double x.
SORVEL_DECLARE_BUILDS(void COMPUTE_DP(double* x, int64_t M, int64_t N, double factor, bool over_x,
                                      double* y))
// Single x: widened to double first, the result rounded to single.
SORVEL_DECLARE_BUILDS(void COMPUTE_SP(float* x, int64_t M, int64_t N, double factor, bool over_x,
                                      float* y))

// The builds of each routine the entry runs, chosen by the processor's
// features.
namespace sorvel::entry {
inline constexpr auto vk_invlog_double = SORVEL_TABLE2(COMPUTE_DP);
inline constexpr auto vk_invlog_single = SORVEL_TABLE2(COMPUTE_SP);
}  // namespace sorvel::entry
