#pragma once
// vk_sqrt: the square root of every element of an M x N array, in its own
// precision.  With over_x the roots replace x and y is not used; otherwise
// they go into y, M rows per column, column after column.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(double* x, int64_t M, int64_t N, bool over_x, double* y))
SORVEL_DECLARE_BUILDS(void COMPUTE(float* x, int64_t M, int64_t N, bool over_x, float* y))

