// vk_levelrecorder_filter's routine, compiled once per build.  One channel
// per iteration of a parallel loop: the shared cascade forms the filtered
// signal u in levelMeanSquares, and the time weighting takes each sample of
// the last section as it comes out, so u(m) is replaced by its mean square
// in the same pass.  The values are those of filtering the whole block
// first and weighting it afterwards.
#include "compute.hpp"

#include "sorvel/dsp/sos.hpp"
#include "sorvel/dsp/time_weighting.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(const double* x, double* levelMeanSquares, const int64_t& M, const int64_t& N,
             const double* sosCoefficients, const int64_t& nsec, const double* sosGains,
             const int64_t& K, double* sosStates, const double& p, const double& q,
             double* levelState, float* levelStatistics, double* work) {
  const level::Weights w = level::weights(p, q);
  const sos::Cascade f{sosCoefficients, nsec, {sosGains, K}};
  const double bytes = sos::channel_bytes(M, nsec) + double(M) * 6.0 * kBytesPerOperation;
  sos::columns(f, x, levelMeanSquares, M, N, sosStates, bytes,
               [&](int64_t c, double* y, auto run) {
                 level::record(w, y, M, levelState + 2 * (c - 1),
                               levelStatistics ? work + 3 * (c - 1) : nullptr, run);
               });
  if (levelStatistics) level::decibels(work, M, N, levelStatistics);
}

}  // namespace sorvel::SORVEL_NS
