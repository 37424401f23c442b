// vk_replace_LR gateway: vk_replace_LR(levelHistory, startRow, powerBlock,
// levelOffset) writes the levels 10 log10(powerBlock) + levelOffset(j), in
// single, into rows k ... k+mP-1 of the n columns of levelHistory (input 1,
// single, mA x n), k = startRow (input 2, int64, element 1), powerBlock
// (input 3, double, mP rows, at least n columns), levelOffset (input 4,
// double, at least n elements).  With n = 0 nothing else is read.  No output
// is set.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  namespace host = sorvel::host;
  using host::elements;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* kernel = in.kernel();
  in.require_count(4, kernel);

  const int64_t mA = in.rows(1), columns = in.cols(1), mP = in.rows(3);
  if (columns < 1) return;
  in.fits_int32(1, "levelHistory", 0, columns);
  const int32_t n = int32_t(columns);

  float* history = in.data<float>(1, "levelHistory", elements(kernel, {mA, n}));
  const int64_t k = *in.data<int64_t>(2, "startRow", 1);
  const double* power = in.data<double>(3, "powerBlock", elements(kernel, {mP, n}));
  const double* offset = in.data<double>(4, "levelOffset", n);
  host::array::rows_within(in, 1, "levelHistory", k, mP, mA);

  sorvel::entry::vk_replace_LR.chosen()(history, mA, n, k, power, mP, offset);
}
