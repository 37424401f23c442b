// The routines of vk_max and, built with SORVEL_MAGNITUDES=1, of vk_maxabs,
// compiled once per build: the maxima of the values or of their magnitudes.
#include "compute.hpp"

#include "sorvel/array/reduce.hpp"

#ifndef SORVEL_MAGNITUDES
#define SORVEL_MAGNITUDES 0
#endif

namespace sorvel::SORVEL_NS {

constexpr bool kMagnitudes = SORVEL_MAGNITUDES != 0;

void COMPUTE(const double* x, int64_t M, int64_t N, double* r) {
  array::column_maxima<kMagnitudes>(x, M, N, r);
}

void COMPUTE(const float* x, int64_t M, int64_t N, float* r) {
  array::column_maxima<kMagnitudes>(x, M, N, r);
}

}  // namespace sorvel::SORVEL_NS
