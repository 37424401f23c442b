// vk_biquad gateway: sizes and data addresses from the host, checked, then
// the chosen build's routine.  The filtered signal goes into input 5 when it
// is given, else into a new array in output slot 1.
#include <algorithm>

#include "compute.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);
  const char* k = in.kernel();
  in.require_count(4, k);

  const int64_t M = in.rows(1), N = in.cols(1), nsec = in.rows(2);
  // Only nsec + 1 gains exist; rows past them are not read.
  const int64_t K = std::min(in.rows(3), nsec + 1);
  const int64_t MN = elements(k, {M, N});

  const double* x = in.real_in(1, "x", MN);
  const double* coef = in.real_in(2, "sosCoefficients", elements(k, {nsec, 6}));
  const double* gains = in.real_in(3, "sosGains", K);
  double* states = in.real_out(4, "sosStates", elements(k, {2, nsec, N}));
  double* Y = in.count() >= 5
                  ? in.real_out(5, "destination", MN)
                  : sorvel::host::doubles(out.set(1, sorvel::host::new_real(M, N)));

  using Routine = decltype(&sorvel::sse2::COMPUTE);
  static constexpr Routine builds[] = SORVEL_BUILDS2(COMPUTE);
  builds[int(sorvel::choose_build(sorvel::Scheme::two))](Y, x, M, N, coef, nsec, gains, K,
                                                         states);
}
