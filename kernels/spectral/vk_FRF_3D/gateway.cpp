// vk_FRF_3D gateway: sizes and data addresses from the host, every input
// checked before anything is written, then the chosen build's routine.
// Results go into the caller's arrays; the output slots stay untouched.
#include <string>

#include "frf_matrix.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(7, k);

  // M lines (input 1), N channels (input 2), L lines handed back (input 5).
  const int64_t M = in.rows(1), N = in.cols(2), L = in.rows(5);
  in.lines_within(5, "coherence", L, 1, "crossSpectraAvg", M);

  const cplx* G = in.complex_out(1, "crossSpectraAvg", elements(k, {M, N, N}));
  const double* A = in.real_in(2, "autoSpectraAvg", elements(k, {M, N}));
  cplx* frfWork = in.complex_out(3, "frfWork", elements(k, {M, N, N}));
  cplx* frfResult = in.complex_out(4, "frfResult", elements(k, {L, N, N}));
  double* coherence = in.real_out(5, "coherence", elements(k, {L, N, N}));
  const uint8_t* estimatorType = in.uint8_in(6, "estimatorType", 1);
  // Element 2 is the reference of Hr; element 1 is never read.
  const bool hr = estimatorType[0] == 4;
  const int32_t* refChannel = in.uint32_in(7, "refChannel", hr ? 2 : 0);
  if (hr && N >= 1) in.channel(refChannel[1], N, "refChannel(2)");

  sorvel::entry::vk_FRF_3D.chosen()(G, A, frfWork, frfResult, coherence, estimatorType,
                                     refChannel, L, M, N);
}
