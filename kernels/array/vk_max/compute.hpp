#pragma once
// Column maxima of an M x N array, NaN skipped, in the array's own class:
// r[j] for each column j.  vk_max takes the values, vk_maxabs their
// magnitudes; both plug-ins share this declaration and the gateway.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(const double* x, int64_t M, int64_t N, double* r))
SORVEL_DECLARE_BUILDS(void COMPUTE(const float* x, int64_t M, int64_t N, float* r))

// The builds of the routine the entry runs for elements of class T (double
// or float), chosen by the processor's features; vk_maxabs's entry runs its
// own routines through the same table.
namespace sorvel::entry {
template <class T>
inline constexpr auto vk_max = SORVEL_TABLE2_OF(COMPUTE, void (*)(const T*, int64_t, int64_t, T*));
}  // namespace sorvel::entry
