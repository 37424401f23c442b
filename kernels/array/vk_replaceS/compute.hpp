#pragma once
// vk_replaceS: target(k+i-1, j) = block(i, j) for i = 1 ... mB and
// j = 1 ... nA, target mA x nA, block mB rows; rows k ... k+mB-1 lie within
// the target.  Elements are 4-byte words copied unchanged.
#include <cstdint>

#include "sorvel/dispatch.hpp"

SORVEL_DECLARE_BUILDS(void COMPUTE(uint32_t* target, int64_t mA, int64_t nA, int64_t k,
                                   const uint32_t* block, int64_t mB))

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_replaceS = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
