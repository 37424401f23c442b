#pragma once
// The range [smallest largest] of an array, NaN skipped, in the array's own
// class, into pair[0] and pair[1].  vk_range takes every such element,
// vk_range_finite only the finite ones; both plug-ins share this declaration
// and the gateway.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// Over the n >= 1 elements of x in storage order.
SORVEL_DECLARE_BUILDS(void COMPUTE(const double* x, int64_t n, double* pair))
SORVEL_DECLARE_BUILDS(void COMPUTE(const float* x, int64_t n, float* pair))
// Over the elements x(rows[t], j), t = 0 ... k-1, of every column j of the
// M x N array x; rows counted from 1, each within 1 ... M.
SORVEL_DECLARE_BUILDS(void ROWS(const double* x, int64_t M, int64_t N, const int32_t* rows,
                                int64_t k, double* pair))
SORVEL_DECLARE_BUILDS(void ROWS(const float* x, int64_t M, int64_t N, const int32_t* rows,
                                int64_t k, float* pair))

// The builds of each routine the entry runs for elements of class T (double
// or float), chosen by the processor's features; vk_range_finite's entry
// runs its own routines through the same tables.
namespace sorvel::entry {
template <class T>
inline constexpr auto vk_range = SORVEL_TABLE2_OF(COMPUTE, void (*)(const T*, int64_t, T*));
template <class T>
inline constexpr auto vk_range_rows =
    SORVEL_TABLE2_OF(ROWS, void (*)(const T*, int64_t, int64_t, const int32_t*, int64_t, T*));
}  // namespace sorvel::entry
