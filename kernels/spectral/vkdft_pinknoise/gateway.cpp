// vkdft_pinknoise gateway: the signal's size and data address from the host,
// checked, then the chosen build's routine.  The signal is shaped in place;
// the output slots stay untouched.
#include <climits>

#include "pink_shape.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/work_array.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  in.require_count(1, SORVEL_KERNEL_NAME);

  // The signal is the first column; further columns are not touched.
  const int64_t M = in.rows(1);
  if (M > INT32_MAX)
    in.fail("size_error", "input 1 (noiseSignal) may have at most 2^31-1 rows");
  double* noiseSignal = in.real_out(1, "noiseSignal", M);

  sorvel::WorkArray<cplx> work(M >= 1 ? M / 2 + 1 : 0);

  // FFTW's threads as the host's own fft would have them, before any work.
  sorvel::host::use_host_fft_threads(M);
  sorvel::entry::vkdft_pinknoise.chosen()(noiseSignal, M, work.data());
}
