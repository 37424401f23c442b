// vk_processor2D gateway: sizes and data addresses from the host, checked,
// then the chosen build's routine.  Results go into the caller's arrays; the
// output slots stay untouched and the block spectra are only read.
#include <string>

#include "compute.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

using sorvel::cplx;

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(4, SORVEL_KERNEL_NAME);

  const int64_t M = in.rows(1), N = in.cols(1), L = in.rows(3);
  in.lines_within(3, "powerSpectra", L, 1, "blockSpectra", M);

  const cplx* blockSpectra = in.complex_out(1, "blockSpectra", elements(k, {M, N}));
  double* powerSpectraAvg = in.real_out(2, "powerSpectraAvg", elements(k, {L, N}));
  double* powerSpectra = in.real_out(3, "powerSpectra", elements(k, {L, N}));
  const double avgWeight = in.scalar(4, "avgWeight");

  sorvel::entry::vk_processor2D.chosen()(powerSpectraAvg, powerSpectra, blockSpectra,
                                          avgWeight, L, M, N);
}
