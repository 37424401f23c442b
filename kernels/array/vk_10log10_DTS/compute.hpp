#pragma once
// vk_10log10_DTS: y = single(10 log10(x)) of every element of the M x N
// double array x: the logarithm and the product in double, rounded to
// single; in parallel over the columns.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(float* y, const double* x, int64_t M, int64_t N))

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_10log10_DTS = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
