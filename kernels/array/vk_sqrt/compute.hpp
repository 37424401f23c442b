#pragma once
// vk_sqrt: the square root of every element of an M x N array, in its own
// precision.  With over_x the roots replace x and y is not used; otherwise
// they go into y, M rows per column, column after column.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(double* x, int64_t M, int64_t N, bool over_x, double* y))
SORVEL_DECLARE_BUILDS(void COMPUTE(float* x, int64_t M, int64_t N, bool over_x, float* y))

// The builds of the routine the entry runs for elements of class T (double
// or float), chosen by the processor's features.
namespace sorvel::entry {
template <class T>
inline constexpr auto vk_sqrt = SORVEL_TABLE2_OF(COMPUTE, void (*)(T*, int64_t, int64_t, bool, T*));
}  // namespace sorvel::entry
