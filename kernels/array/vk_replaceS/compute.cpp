// vk_replaceS's routine, compiled once per build; on the calling thread.
#include "compute.hpp"

#include <cstring>

namespace sorvel::SORVEL_NS {

void COMPUTE(uint32_t* target, int64_t mA, int64_t nA, int64_t k, const uint32_t* block,
             int64_t mB) {
  if (mB < 1) return;
  for (int64_t j = 0; j < nA; ++j)
    std::memmove(target + j * mA + (k - 1), block + j * mB, size_t(mB) * sizeof(uint32_t));
}

}  // namespace sorvel::SORVEL_NS
