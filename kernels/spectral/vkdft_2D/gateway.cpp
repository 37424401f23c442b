// vkdft_2D gateway: sizes and data addresses from the host, checked, then the
// chosen build's routine.  Results go into the caller's arrays; the output
// slots stay untouched.
#include <string>

#include "power_dft.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/work_array.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(4, SORVEL_KERNEL_NAME);

  const int64_t M = in.rows(1), N = in.cols(1), L = in.rows(2);
  in.fits_int32(1, "timeBlocks", M, N);
  // The transform of M samples yields floor(M/2)+1 lines, none when M = 0.
  const int64_t lines = M >= 1 ? M / 2 + 1 : 0;
  if (L > lines)
    in.fail("line_count", "input 2 (powerSpectraAvg) has " + std::to_string(L) +
                              " rows; the transform of input 1 (timeBlocks, " + std::to_string(M) +
                              " rows) yields " + std::to_string(lines) + " lines");

  const double* timeBlocks = in.real_in(1, "timeBlocks", elements(k, {M, N}));
  double* powerSpectraAvg = in.real_out(2, "powerSpectraAvg", elements(k, {L, N}));
  double* powerSpectra = in.real_out(3, "powerSpectra", elements(k, {L, N}));
  const double& avgWeight = *in.real_in(4, "avgWeight", 1);

  // Work room only where a column is transformed.
  sorvel::WorkArray<cplx> work(N >= 1 ? lines : 0);

  // FFTW's threads as the host's own fft would have them, before any work.
  sorvel::host::use_host_fft_threads(N >= 1 ? M : 0);
  sorvel::entry::vkdft_2D.chosen()(timeBlocks, powerSpectraAvg, powerSpectra, avgWeight, M,
                                    N, L, work.data());
}
