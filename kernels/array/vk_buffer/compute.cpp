// vk_buffer's routine, compiled once per build; on the calling thread.
#include "compute.hpp"

#include <cstring>

namespace sorvel::SORVEL_NS {

void COMPUTE(double* buffer, int64_t mA, int64_t nA, const double* fresh, int64_t mB) {
  if (mB < 1) return;
  const int64_t d = mA - mB;
  for (int64_t j = 0; j < nA; ++j) {
    double* col = buffer + j * mA;
    if (d >= 1) std::memmove(col, col + mB, size_t(d) * sizeof(double));
    std::memmove(col + d, fresh + j * mB, size_t(mB) * sizeof(double));
  }
}

}  // namespace sorvel::SORVEL_NS
