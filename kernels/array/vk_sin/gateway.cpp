// vk_sin gateway: the sines of x (input 1, real double).
//
//   y = vk_sin(x)       a new double array, set also when no output is
//                       requested
//   vk_sin(x, y)        into y (input 2, real double), x of at least two
//                       elements; with an output requested, output 1 is y
//                       itself.  Passing x as y computes the sines over x.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  namespace ha = sorvel::host::array;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);
  in.require_count(1, in.kernel());

  const ha::Operand x = ha::elementwise(in, 1, false);
  double* y;
  if (in.count() >= 2) {
    if (x.n < 2) in.fail("inplace:scalar", "vk_sin: inplace only support non-scalar arrays.");
    y = in.data<double>(2, "y", x.n);
    if (out.requested() >= 1) out.set(1, const_cast<mxArray*>(prhs[1]));
  } else {
    y = static_cast<double*>(ha::new_array(out, x));
  }

  sorvel::entry::vk_sin.chosen()(y, static_cast<const double*>(x.data), x.M, x.N);
}
