// vk_replace_LR's routine, compiled once per build: the decibel step of the
// level kernels (log10 and the product in double; the builds with FMA fuse
// the product and the sum), column by column in parallel.
#include "compute.hpp"

#include "sorvel/array/elementwise.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(float* history, int64_t mA, int32_t n, int64_t k, const double* power, int64_t mP,
             const double* offset) {
  if (mP < 1) return;
  parallel_for(n, array::kMathBytesPerElement * double(mP), [&](int32_t j) {
    array::decibels(power + (j - 1) * mP, history + (j - 1) * mA + (k - 1), mP, offset[j - 1]);
  });
}

}  // namespace sorvel::SORVEL_NS
