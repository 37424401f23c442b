// vk_sin_noise gateway: sizes, data addresses and amplitudes from the host,
// checked; the noise drawn in the calling thread into the destination, then
// the chosen build's routine.  The signal goes into input 4 when it is
// given, else into a new array in output slot 1.
#include "compute.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"
#include "uniform_stream.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);
  const char* k = in.kernel();
  in.require_count(1, k);
  const int n = in.count();

  const int64_t M = in.rows(1), N = in.cols(1), MN = elements(k, {M, N});
  const double* phase = in.real_in(1, "phase", MN);
  const double B = n >= 3 ? in.scalar(3, "noiseAmplitude") : 0.0;
  const double A = n >= 2 ? in.scalar(2, "sineAmplitude") : 1.0;
  double* Y = n >= 4 ? in.real_out(4, "destination", MN)
                     : sorvel::host::doubles(out.set(1, sorvel::host::new_real(M, N)));

  // Every value drawn before the parallel loop, in column-major order.
  if (n >= 3) sorvel::sin_noise::draw_uniform(Y, MN);

  sorvel::entry::vk_sin_noise.chosen()(phase, Y, M, N, n, A, B);
}
