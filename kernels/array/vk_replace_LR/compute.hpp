#pragma once
// vk_replace_LR: history(k+i-1, j) = single(10 log10(power(i, j)) +
// offset[j]) for i = 1 ... mP and j = 1 ... n, history mA x n (single), power
// mP rows (double); rows k ... k+mP-1 lie within the history.  In parallel
// over the columns.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(float* history, int64_t mA, int32_t n, int64_t k,
                                   const double* power, int64_t mP, const double* offset))

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_replace_LR = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
