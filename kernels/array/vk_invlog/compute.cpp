// vk_invlog's routines, compiled once per build: r = 1/factor in double, then
// 10^(x r) in double for every element, the exponent x times r (not x
// divided by factor), in parallel over the columns.
#include "compute.hpp"

#include "sorvel/array/elementwise.hpp"

namespace sorvel::SORVEL_NS {
namespace {

template <class T>
void power_of_ten(T* x, int64_t M, int64_t N, double factor, T* y) {
  const double r = 1.0 / factor;
  array::column_runs(x, y, M, N, array::kMathBytesPerElement, [r](const T* a, T* b, int64_t n) {
    array::map_pre_post<double>(
        a, b, n, [r](T v) { return double(v) * r; }, [](vmath::vd v) { return vmath::exp10(v); },
        [](double p) { return T(p); });
  });
}

}  // namespace

void COMPUTE_DP(double* x, int64_t M, int64_t N, double factor, bool over_x, double* y) {
  power_of_ten(x, M, N, factor, over_x ? x : y);
}

void COMPUTE_SP(float* x, int64_t M, int64_t N, double factor, bool over_x, float* y) {
  power_of_ten(x, M, N, factor, over_x ? x : y);
}

}  // namespace sorvel::SORVEL_NS
