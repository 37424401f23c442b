#pragma once
// vk_buffer: each column of the mA x nA array buffer keeps its last mA - mB
// samples, moved up, followed by the mB new samples of that column of
// fresh (mB rows, mB <= mA).  Elements are 8-byte words moved unchanged.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(double* buffer, int64_t mA, int64_t nA, const double* fresh,
                                   int64_t mB))

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_buffer = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
