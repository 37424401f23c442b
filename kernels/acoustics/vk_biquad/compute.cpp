// vk_biquad's routine, compiled once per build: the shared cascade, one
// channel per iteration of a parallel loop, each output sample stored.
#include "compute.hpp"

#include "sorvel/dsp/sos.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(double* Y, const double* x, const int64_t& M, const int64_t& N,
             const double* sosCoefficients, const int64_t& nsec, const double* sosGains,
             const int64_t& K, double* sosStates) {
  const sos::Cascade f{sosCoefficients, nsec, {sosGains, K}};
  sos::columns(f, x, Y, M, N, sosStates, sos::channel_bytes(M, nsec),
               [](int64_t, double* y, auto run) { run([y](int64_t m, double v) { y[m] = v; }); });
}

}  // namespace sorvel::SORVEL_NS
