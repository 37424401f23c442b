#pragma once
// vk_num2cell_ip: column j of the M x N array source, times scale[j] when
// scale is given, into elements 1 ... M of targets[j], j = 0 ... N-1.
// Unscaled columns are copied bit for bit; scaled single columns are
// multiplied in double and rounded to single.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(const double* source, int64_t M, int64_t N, const double* scale,
                                   double* const* targets))
SORVEL_DECLARE_BUILDS(void COMPUTE(const float* source, int64_t M, int64_t N, const double* scale,
                                   float* const* targets))

// The builds of the routine the entry runs for elements of class T (double
// or float), chosen by the processor's features.
namespace sorvel::entry {
template <class T>
inline constexpr auto vk_num2cell_ip =
    SORVEL_TABLE2_OF(COMPUTE, void (*)(const T*, int64_t, int64_t, const double*, T* const*));
}  // namespace sorvel::entry
