// The routines of vk_range and, built with SORVEL_FINITE=1, of
// vk_range_finite, compiled once per build.  vk_range: every element but NaN
// takes part; all NaN gives [+Inf -Inf], an empty row list [+HUGE -HUGE].
// vk_range_finite: only finite elements take part; none gives [+HUGE -HUGE]
// over the whole array and [NaN NaN] over a row list.
#include "compute.hpp"

#include "sorvel/array/reduce.hpp"

#ifndef SORVEL_FINITE
#define SORVEL_FINITE 0
#endif

namespace sorvel::SORVEL_NS {

constexpr bool kFinite = SORVEL_FINITE != 0;

void COMPUTE(const double* x, int64_t n, double* pair) { array::range_of<kFinite>(x, n, pair); }
void COMPUTE(const float* x, int64_t n, float* pair) { array::range_of<kFinite>(x, n, pair); }

void ROWS(const double* x, int64_t M, int64_t N, const int32_t* rows, int64_t k, double* pair) {
  array::range_of_rows<kFinite>(x, M, N, rows, k, pair);
}
void ROWS(const float* x, int64_t M, int64_t N, const int32_t* rows, int64_t k, float* pair) {
  array::range_of_rows<kFinite>(x, M, N, rows, k, pair);
}

}  // namespace sorvel::SORVEL_NS
