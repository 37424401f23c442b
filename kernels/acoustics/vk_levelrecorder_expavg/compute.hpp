#pragma once
// vk_levelrecorder_expavg: exponentially time-weighted mean squares of an
// unfiltered signal, and on request the block's statistics in decibels.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// The computational routine: levelMeanSquares from x, row 1 of levelState
// read and rewritten, levelStatistics (3 x N single) filled when it is not
// null, with `work` room for 3 N doubles.
#define SORVEL_VK_LEVELRECORDER_EXPAVG_COMPUTE                                         \
  void COMPUTE(const double* x, double* levelMeanSquares, const int64_t& M,            \
               const int64_t& N, const double& p, const double& q, double* levelState, \
               float* levelStatistics, double* work)

SORVEL_DECLARE_BUILDS(SORVEL_VK_LEVELRECORDER_EXPAVG_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_levelrecorder_expavg = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
