// vkdft_25D gateway: sizes and data addresses from the host, every input
// checked before anything is written, then the chosen build's routine.
// Results go into the caller's arrays; the output slots stay untouched.

#include "reference_chain.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(9, SORVEL_KERNEL_NAME);

  const int64_t M = in.rows(1), N = in.cols(1), L = in.rows(3);
  // M is the DFT length and N a channel-loop bound, both signed 32-bit.
  in.fits_int32(1, "timeBlocks", M, N);
  in.lines_within(3, "powerSpectraAvg", L, 1, "timeBlocks", M);
  const bool doFrf = in.count() > 11;

  const int64_t MN = elements(k, {M, N}), LN = elements(k, {L, N});
  const double* timeBlocks = in.real_in(1, "timeBlocks", MN);
  cplx* blockSpectra = in.complex_out(2, "blockSpectra", MN);
  double* powerSpectraAvg = in.real_out(3, "powerSpectraAvg", LN);
  double* powerSpectra = in.real_out(4, "powerSpectra", LN);
  double* autoSpectraAvg = in.real_out(5, "autoSpectraAvg", MN);
  cplx* crossSpectraAvg = in.complex_out(6, "crossSpectraAvg", MN);
  cplx* crossSpectraOneSided = in.complex_out(7, "crossSpectraOneSided", LN);
  const double avgWeight = in.scalar(8, "avgWeight");
  const int32_t* refChannel = in.uint32_in(9, "refChannel", 1);

  // Only read with more than 11 inputs; otherwise passed unset.
  uint8_t unset = 0;
  const uint8_t* estimatorType = &unset;
  cplx* frfResult = nullptr;
  double* coherence = nullptr;
  if (doFrf) {
    estimatorType = in.uint8_in(10, "estimatorType", 1);
    frfResult = in.complex_out(11, "frfResult", LN);
    coherence = in.real_out(12, "coherence", LN);
  }
  if (N >= 1) in.channel(refChannel[0], N, "refChannel(1)");

  // FFTW's threads as the host's own fft would have them, before any work.
  sorvel::host::use_host_fft_threads(N >= 1 ? M : 0);
  sorvel::entry::vkdft_25D.chosen()(
      timeBlocks, blockSpectra, powerSpectraAvg, powerSpectra, autoSpectraAvg, crossSpectraAvg,
      crossSpectraOneSided, frfResult, coherence, *estimatorType, avgWeight, M, N, L,
      refChannel[0], doFrf);
}
