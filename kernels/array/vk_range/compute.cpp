// vk_range's routines, compiled once per build: every element takes part
// but NaN.  All NaN gives [+Inf -Inf]; an empty row list [+HUGE -HUGE].
#include "compute.hpp"

#include "sorvel/array/reduce.hpp"

namespace sorvel::SORVEL_NS {

constexpr bool kFinite = false;

void COMPUTE(const double* x, int64_t n, double* pair) { array::range_of<kFinite>(x, n, pair); }
void COMPUTE(const float* x, int64_t n, float* pair) { array::range_of<kFinite>(x, n, pair); }

void ROWS(const double* x, int64_t M, int64_t N, const int32_t* rows, int64_t k, double* pair) {
  array::range_of_rows<kFinite>(x, M, N, rows, k, pair);
}
void ROWS(const float* x, int64_t M, int64_t N, const int32_t* rows, int64_t k, float* pair) {
  array::range_of_rows<kFinite>(x, M, N, rows, k, pair);
}

}  // namespace sorvel::SORVEL_NS
