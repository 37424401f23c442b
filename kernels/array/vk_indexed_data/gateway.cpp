// vk_indexed_data gateway: vk_indexed_data(sourceData, startRow, windowData)
// copies rows k ... k+n-1 of every column of sourceData (input 1, double or
// single, m x N) into windowData (input 3, double, n rows, at least N
// columns), k = startRow (input 2, any numeric, first element truncated
// toward zero).  No output is set.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

namespace {

template <class T>
void run(const void* source, int64_t m, int64_t N, int64_t k, double* window, int64_t n) {
  sorvel::entry::vk_indexed_data<T>.chosen()(static_cast<const T*>(source), m, N, k, window, n);
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  namespace host = sorvel::host;
  using host::elements;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* kernel = in.kernel();
  in.require_count(3, kernel);

  const int64_t m = in.rows(1), N = in.cols(1), n = in.rows(3);
  const bool is_double = mxIsDouble(in.array(1));
  const void* source =
      in.numeric(1, "sourceData", is_double ? mxDOUBLE_CLASS : mxSINGLE_CLASS, elements(kernel, {m, N}));
  const int64_t k = host::array::truncated(in.first(2, "startRow"), 0);
  double* window = in.data<double>(3, "windowData", elements(kernel, {n, N}));
  if (N >= 1) host::array::rows_within(in, 1, "sourceData", k, n, m);

  if (is_double) run<double>(source, m, N, k, window, n);
  else run<float>(source, m, N, k, window, n);
}
