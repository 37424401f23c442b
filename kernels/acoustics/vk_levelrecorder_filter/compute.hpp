#pragma once
// vk_levelrecorder_filter: a signal through a cascade of second-order
// sections, then exponentially time-weighted mean squares of the filtered
// signal, and on request the block's statistics in decibels.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// The computational routine: levelMeanSquares from x, sosStates and row 1
// of levelState read and rewritten, levelStatistics (3 x N single) filled
// when it is not null, with `work` room for 3 N doubles.  K is the number
// of gains to use, at most nsec + 1.
#define SORVEL_VK_LEVELRECORDER_FILTER_COMPUTE                                           \
  void COMPUTE(const double* x, double* levelMeanSquares, const int64_t& M,              \
               const int64_t& N, const double* sosCoefficients, const int64_t& nsec,     \
               const double* sosGains, const int64_t& K, double* sosStates,              \
               const double& p, const double& q, double* levelState,                     \
               float* levelStatistics, double* work)

SORVEL_DECLARE_BUILDS(SORVEL_VK_LEVELRECORDER_FILTER_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_levelrecorder_filter = SORVEL_TABLE2(COMPUTE);
}  // namespace sorvel::entry
