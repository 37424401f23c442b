// vk_range_finite's routines, compiled once per build: only finite elements
// take part.  None gives [+HUGE -HUGE] over the whole array, [NaN NaN] over
// a row list.
#include "../vk_range/compute.hpp"

#include "sorvel/array/reduce.hpp"

namespace sorvel::SORVEL_NS {

constexpr bool kFinite = true;

void COMPUTE(const double* x, int64_t n, double* pair) { array::range_of<kFinite>(x, n, pair); }
void COMPUTE(const float* x, int64_t n, float* pair) { array::range_of<kFinite>(x, n, pair); }

void ROWS(const double* x, int64_t M, int64_t N, const int32_t* rows, int64_t k, double* pair) {
  array::range_of_rows<kFinite>(x, M, N, rows, k, pair);
}
void ROWS(const float* x, int64_t M, int64_t N, const int32_t* rows, int64_t k, float* pair) {
  array::range_of_rows<kFinite>(x, M, N, rows, k, pair);
}

}  // namespace sorvel::SORVEL_NS
