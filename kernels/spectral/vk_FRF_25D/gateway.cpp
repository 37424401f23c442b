// vk_FRF_25D gateway: sizes and data addresses from the host, every input
// checked before anything is written, then the chosen build's routine.
// Results go into the caller's arrays; the output slots stay untouched.
#include <string>

#include "frf_reference.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(7, k);

  // M lines and N channels (input 1), L lines handed back (input 4).
  const int64_t M = in.rows(1), N = in.cols(1), L = in.rows(4);
  in.lines_within(4, "frfResult", L, 1, "crossSpectraAvg", M);

  const cplx* G = in.complex_out(1, "crossSpectraAvg", elements(k, {M, N}));
  const double* A = in.real_in(2, "autoSpectraAvg", elements(k, {M, N}));
  cplx* frfWork = in.complex_out(3, "frfWork", elements(k, {M, N}));
  cplx* frfResult = in.complex_out(4, "frfResult", elements(k, {L, N}));
  double* coherence = in.real_out(5, "coherence", elements(k, {L, N}));
  const uint8_t* estimatorType = in.uint8_in(6, "estimatorType", 1);
  // Element 1 is the reference channel; no other element is read.
  const int32_t* refChannel = in.uint32_in(7, "refChannel", 1);
  if (N >= 1) in.channel(refChannel[0], N, "refChannel(1)");

  sorvel::entry::vk_FRF_25D.chosen()(G, A, frfWork, frfResult, coherence, estimatorType,
                                      refChannel, L, M, N);
}
