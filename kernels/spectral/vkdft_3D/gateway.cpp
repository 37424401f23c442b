// vkdft_3D gateway: sizes and data addresses from the host, checked, then the
// chosen build's routine.  Results go into the caller's arrays; the output
// slots stay untouched.

#include "dft_chain.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(8, SORVEL_KERNEL_NAME);

  const int64_t M = in.rows(1), N = in.cols(1), L = in.rows(3);
  in.fits_int32(1, "timeBlocks", M, N);
  in.lines_within(3, "powerSpectraAvg", L, 1, "timeBlocks", M);

  const double* timeBlocks = in.real_in(1, "timeBlocks", elements(k, {M, N}));
  cplx* blockSpectra = in.complex_out(2, "blockSpectra", elements(k, {M, N}));
  double* powerSpectraAvg = in.real_out(3, "powerSpectraAvg", elements(k, {L, N}));
  double* powerSpectra = in.real_out(4, "powerSpectra", elements(k, {L, N}));
  double* autoSpectraAvg = in.real_out(5, "autoSpectraAvg", elements(k, {M, N}));
  cplx* crossSpectraAvg = in.complex_out(6, "crossSpectraAvg", elements(k, {M, N, N}));
  cplx* crossSpectraOneSided = in.complex_out(7, "crossSpectraOneSided", elements(k, {L, N, N}));
  const double avgWeight = in.scalar(8, "avgWeight");

  const bool doFrf = in.count() > 11;
  const int32_t* refChannel = nullptr;
  const uint8_t* estimatorType = nullptr;
  cplx* frfResult = nullptr;
  double* coherence = nullptr;
  if (doFrf) {
    estimatorType = in.uint8_in(10, "estimatorType", 1);
    const bool hr = estimatorType[0] == 4;
    refChannel = in.uint32_in(9, "refChannel", hr ? 2 : 1);
    frfResult = in.complex_out(11, "frfResult", elements(k, {L, N, N}));
    coherence = in.real_out(12, "coherence", elements(k, {L, N, N}));
    if (N >= 1) {
      in.channel(refChannel[0], N, "refChannel(1)");
      if (hr) in.channel(refChannel[1], N, "refChannel(2)");
    }
  }

  // FFTW's threads as the host's own fft would have them, before any work.
  sorvel::host::use_host_fft_threads(N >= 1 ? M : 0);
  sorvel::entry::vkdft_3D.chosen()(
      timeBlocks, blockSpectra, powerSpectraAvg, powerSpectra, autoSpectraAvg, crossSpectraAvg,
      crossSpectraOneSided, frfResult, coherence, estimatorType, avgWeight, M, N, L, refChannel,
      doFrf);
}
