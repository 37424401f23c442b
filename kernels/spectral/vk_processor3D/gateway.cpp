// vk_processor3D gateway: sizes and data addresses from the host, every input
// checked before anything is written, then the chosen build's routine.
// Results go into the caller's arrays; the output slots stay untouched.
#include "processor_chain.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(7, SORVEL_KERNEL_NAME);

  const int64_t M = in.rows(1), N = in.cols(1), L = in.rows(5);
  in.lines_within(5, "autoSpectraOneSided", L, 1, "blockSpectra", M);

  cplx* blockSpectra = in.complex_out(1, "blockSpectra", elements(k, {M, N}));
  const double avgWeight = in.scalar(2, "avgWeight");
  double* autoSpectraAvg = in.real_out(3, "autoSpectraAvg", elements(k, {M, N}));
  cplx* crossSpectraAvg = in.complex_out(4, "crossSpectraAvg", elements(k, {M, N, N}));
  double* autoSpectraOneSided = in.real_out(5, "autoSpectraOneSided", elements(k, {L, N}));
  double* powerSpectra = in.real_out(6, "powerSpectra", elements(k, {L, N}));
  cplx* crossSpectraOneSided = in.complex_out(7, "crossSpectraOneSided", elements(k, {L, N, N}));

  // More than 10 inputs switch on coherence and the estimate; only then are
  // inputs 8 to 11 looked at.
  const bool doFrf = in.count() > 10;
  double* coherence = nullptr;
  cplx* frfResult = nullptr;
  const uint8_t* estimatorType = nullptr;
  const int32_t* refChannel = nullptr;
  if (doFrf) {
    coherence = in.real_out(8, "coherence", elements(k, {L, N, N}));
    frfResult = in.complex_out(9, "frfResult", elements(k, {L, N, N}));
    estimatorType = in.uint8_in(10, "estimatorType", 1);
    const bool hr = estimatorType[0] == 4;
    refChannel = in.uint32_in(11, "refChannel", hr ? 2 : 1);
    if (N >= 1) {
      in.channel(refChannel[0], N, "refChannel(1)");
      if (hr) in.channel(refChannel[1], N, "refChannel(2)");
    }
  }

  sorvel::entry::vk_processor3D.chosen()(
      powerSpectra, autoSpectraOneSided, blockSpectra, coherence, frfResult, avgWeight,
      autoSpectraAvg, crossSpectraAvg, crossSpectraOneSided, L, refChannel, estimatorType, M, N,
      doFrf);
}
