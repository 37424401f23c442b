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
