#pragma once
// vk_log10: factor log10(x) of every element of an M x N array.  With
// over_x the results replace x and y is not used; otherwise they go into y.
// k in 1 ... N leaves column k of x out: the other columns fill y's columns
// 1 ... N-1 in order and column N of y is not written; any other k leaves
// no column out.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// Double x: log10 and the product in double.
SORVEL_DECLARE_BUILDS(void COMPUTE_8(double* x, int64_t M, int64_t N, double factor, bool over_x,
                                     double* y, int64_t k))
// Single x: the logarithm in single, widened, multiplied by factor in
// double, the product rounded to single.
SORVEL_DECLARE_BUILDS(void COMPUTE_4(float* x, int64_t M, int64_t N, double factor, bool over_x,
                                     float* y, int64_t k))

// The builds of each routine the entry runs, chosen by the processor's
// features.
namespace sorvel::entry {
inline constexpr auto vk_log10_double = SORVEL_TABLE2(COMPUTE_8);
inline constexpr auto vk_log10_single = SORVEL_TABLE2(COMPUTE_4);
}  // namespace sorvel::entry
