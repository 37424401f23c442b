// vk_levelrecorder_expavg's routine, compiled once per build: the shared
// time weighting in the calling thread.
#include "compute.hpp"

#include "sorvel/dsp/time_weighting.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(const double* x, double* levelMeanSquares, const int64_t& M, const int64_t& N,
             const double& p, const double& q, double* levelState, float* levelStatistics,
             double* work) {
  const level::Weights w = level::weights(p, q);
  level::columns(w, x, levelMeanSquares, M, N, levelState, levelStatistics ? work : nullptr);
  if (levelStatistics) level::decibels(work, M, N, levelStatistics);
}

}  // namespace sorvel::SORVEL_NS
