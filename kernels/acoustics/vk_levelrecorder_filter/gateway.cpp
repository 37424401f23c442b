// vk_levelrecorder_filter gateway: sizes and data addresses from the host,
// checked, the statistics created when an output is asked for, then the
// chosen build's routine.  Mean squares and states go into the caller's
// arrays.
#include <algorithm>

#include "compute.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"
#include "sorvel/work_array.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);
  const char* k = in.kernel();
  in.require_count(8, k);

  const int64_t M = in.rows(1), N = in.cols(1), MN = elements(k, {M, N});
  const int64_t nsec = in.rows(3);
  // Only nsec + 1 gains exist; rows past them are not read.
  const int64_t K = std::min(in.rows(4), nsec + 1);
  const double* x = in.real_in(1, "x", MN);
  double* levelMeanSquares = in.real_out(2, "levelMeanSquares", MN);
  const double* coef = in.real_in(3, "sosCoefficients", elements(k, {nsec, 6}));
  const double* gains = in.real_in(4, "sosGains", K);
  double* states = in.real_out(5, "sosStates", elements(k, {2, nsec, N}));
  const double p = in.real_in(6, "p", 1)[0];
  const double q = in.real_in(7, "q", 1)[0];
  double* levelState = in.real_out(8, "levelState", elements(k, {2, N}));

  const bool stats = out.requested() >= 1;
  sorvel::WorkArray<double> work(stats ? elements(k, {3, N}) : 0);
  float* levelStatistics =
      stats ? sorvel::host::singles(
                  out.set(1, sorvel::host::new_real(3, N, sorvel::host::class_id("single"))))
            : nullptr;

  using Routine = decltype(&sorvel::sse2::COMPUTE);
  static constexpr Routine builds[] = SORVEL_BUILDS2(COMPUTE);
  builds[int(sorvel::choose_build(sorvel::Scheme::two))](
      x, levelMeanSquares, M, N, coef, nsec, gains, K, states, p, q, levelState,
      levelStatistics, work.data());
}
