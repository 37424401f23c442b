// vk_10log10_DTS gateway: y = vk_10log10_DTS(x), the levels 10 log10(x) of
// x (input 1, real double) as a new single array of x's shape, set also
// when no output is requested.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  namespace host = sorvel::host;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const host::Outputs out(*nlhs, plhs);
  in.require_count(1, in.kernel());

  const host::array::Operand x = host::array::elementwise(in, 1, false);
  float* y = host::singles(out.set(1, host::new_real(x.M, x.N, host::class_id("single"))));

  sorvel::entry::vk_10log10_DTS.chosen()(y, static_cast<const double*>(x.data), x.M, x.N);
}
