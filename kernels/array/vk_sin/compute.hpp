#pragma once
// vk_sin: y = sin(x) of every element of the M x N double array x, in
// double, in parallel over the columns.  y may be x.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(double* y, const double* x, int64_t M, int64_t N))

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_sin = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
