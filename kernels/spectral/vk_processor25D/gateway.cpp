// vk_processor25D gateway: sizes and data addresses from the host, every
// input checked before anything is written, then the chosen build's routine.
// Results go into the caller's arrays (the block spectra are scaled in
// place); the output slots stay untouched.
#include "reference_processor.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(8, SORVEL_KERNEL_NAME);

  const int64_t M = in.rows(1), N = in.cols(1), L = in.rows(6);
  in.lines_within(6, "powerSpectra", L, 1, "blockSpectra", M);
  const bool doFrf = in.count() > 10;

  const int64_t MN = elements(k, {M, N}), LN = elements(k, {L, N});
  cplx* blockSpectra = in.complex_out(1, "blockSpectra", MN);
  const double avgWeight = in.scalar(2, "avgWeight");
  const int32_t* refChannel = in.uint32_in(3, "refChannel", 1);
  double* autoSpectraAvg = in.real_out(4, "autoSpectraAvg", MN);
  cplx* crossSpectraAvg = in.complex_out(5, "crossSpectraAvg", MN);
  double* powerSpectra = in.real_out(6, "powerSpectra", LN);
  double* autoSpectraOneSided = in.real_out(7, "autoSpectraOneSided", LN);
  cplx* crossSpectraOneSided = in.complex_out(8, "crossSpectraOneSided", LN);

  // Only read with more than 10 inputs; otherwise passed unset.
  double* coherence = nullptr;
  cplx* frfResult = nullptr;
  const uint8_t* estimatorType = nullptr;
  if (doFrf) {
    coherence = in.real_out(9, "coherence", LN);
    frfResult = in.complex_out(10, "frfResult", LN);
    estimatorType = in.uint8_in(11, "estimatorType", 1);
  }
  // The reference channel is read whenever there is a line and a channel.
  if (M >= 1 && N >= 1) in.channel(refChannel[0], N, "refChannel(1)");

  const int32_t flag = doFrf ? -1 : 0;
  sorvel::entry::vk_processor25D.chosen()(
      blockSpectra, avgWeight, refChannel, autoSpectraAvg, crossSpectraAvg, powerSpectra,
      autoSpectraOneSided, crossSpectraOneSided, M, N, L, coherence, frfResult, estimatorType,
      flag);
}
