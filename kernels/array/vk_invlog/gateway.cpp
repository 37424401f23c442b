// vk_invlog gateway: 10^(x / factor) of x (input 1, double or single).
//
//   r = vk_invlog(x, factor, y)   a new array of x's class; y is neither
//                                 tested nor used
//   vk_invlog(x, factor, y)       into y (input 3, x's class)
//   vk_invlog(x, factor)          over x
// factor (input 2, first element) is required.  A requested output wins
// over a destination.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  namespace ha = sorvel::host::array;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);
  if (in.count() < 2) in.fail("argin_req", "Not enough input arguments.");

  const ha::Operand x = ha::elementwise(in, 1, true);
  const double factor = in.first(2, "factor");

  const ha::Place place = ha::place(*nrhs, *nlhs, 3, ha::Wins::output);
  void* y = ha::target(in, out, x, place, 3, x.n);

  const bool over_x = place == ha::Place::over_x;
  if (x.single()) {
    sorvel::entry::vk_invlog_single.chosen()(static_cast<float*>(x.data), x.M, x.N, factor,
                                             over_x, static_cast<float*>(y));
  } else {
    sorvel::entry::vk_invlog_double.chosen()(static_cast<double*>(x.data), x.M, x.N, factor,
                                             over_x, static_cast<double*>(y));
  }
}
