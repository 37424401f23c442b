// vk_10log10_DTS's routine, compiled once per build: the decibel step of the
// level kernels with no offset.
#include "compute.hpp"

#include "sorvel/array/elementwise.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(float* y, const double* x, int64_t M, int64_t N) {
  array::column_runs(x, y, M, N, array::kMathBytesPerElement,
                     [](const double* a, float* b, int64_t n) { array::decibels(a, b, n, 0.0); });
}

}  // namespace sorvel::SORVEL_NS
