// vk_biquad gateway: sizes and data addresses from the host, checked, then
// the chosen build's routine.  The filtered signal goes into input 5 when it
// is given, else into a new array in output slot 1.
#include "compute.hpp"
#include "sorvel/acoustic_io.hpp"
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

  const int64_t M = in.rows(1), N = in.cols(1), MN = elements(k, {M, N});
  const double* x = in.real_in(1, "x", MN);
  const sorvel::host::CascadeIO f(in, 2, N);
  double* Y = in.count() >= 5
                  ? in.real_out(5, "destination", MN)
                  : sorvel::host::doubles(out.set(1, sorvel::host::new_real(M, N)));

  sorvel::entry::vk_biquad.chosen()(Y, x, M, N, f.coef, f.nsec, f.gains, f.K, f.states);
}
