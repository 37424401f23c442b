// vk_sin's routine, compiled once per build.
#include "compute.hpp"

#include "sorvel/array/elementwise.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(double* y, const double* x, int64_t M, int64_t N) {
  // The source x goes before the destination y here, the reverse of COMPUTE's own order; the
  // lambda takes its pointers the same way.
  array::column_runs(x, y, M, N, array::kMathBytesPerElement,
                     [](const double* a, double* b, int64_t n) {
                       vmath::map(a, b, n, [](vmath::vd v) { return vmath::sin(v); });
                     });
}

}  // namespace sorvel::SORVEL_NS
