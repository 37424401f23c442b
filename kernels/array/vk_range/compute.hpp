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
