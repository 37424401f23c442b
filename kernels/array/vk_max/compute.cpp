// vk_max's routines, compiled once per build: the maxima of the values.
#include "compute.hpp"

#include "sorvel/array/reduce.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(const double* x, int64_t M, int64_t N, double* r) {
  array::column_maxima<false>(x, M, N, r);
}

void COMPUTE(const float* x, int64_t M, int64_t N, float* r) {
  array::column_maxima<false>(x, M, N, r);
}

}  // namespace sorvel::SORVEL_NS
