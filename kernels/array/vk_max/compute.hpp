#pragma once
// Column maxima of an M x N array, NaN skipped, in the array's own class:
// r[j] for each column j.  vk_max takes the values, vk_maxabs their
// magnitudes; both plug-ins share this declaration and the gateway.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(const double* x, int64_t M, int64_t N, double* r))
SORVEL_DECLARE_BUILDS(void COMPUTE(const float* x, int64_t M, int64_t N, float* r))
