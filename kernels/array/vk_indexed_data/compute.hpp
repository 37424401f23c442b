#pragma once
// vk_indexed_data: window(i, j) = source(k+i-1, j) for i = 1 ... n and
// j = 1 ... N, source m x N, window n rows; rows k ... k+n-1 lie within the
// source.  Double sources are copied unchanged, single ones widened exactly.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(const double* source, int64_t m, int64_t N, int64_t k,
                                   double* window, int64_t n))
SORVEL_DECLARE_BUILDS(void COMPUTE(const float* source, int64_t m, int64_t N, int64_t k,
                                   double* window, int64_t n))

// The builds of the routine the entry runs for sources of class T (double
// or float), chosen by the processor's features.
namespace sorvel::entry {
template <class T>
inline constexpr auto vk_indexed_data =
    SORVEL_TABLE2_OF(COMPUTE, void (*)(const T*, int64_t, int64_t, int64_t, double*, int64_t));
}  // namespace sorvel::entry
