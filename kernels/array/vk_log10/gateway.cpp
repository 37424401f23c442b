// vk_log10 gateway: factor log10(x) of x (input 1, double or single).
//
//   r = vk_log10(x, factor, y, skipColumn)   a new array of x's class; y is
//                                            neither tested nor used
//   vk_log10(x, factor, y, skipColumn)       into y (input 3, x's class)
//   vk_log10(x, factor)                      over x
// factor (input 2, first element) is 1.0 when not given; skipColumn (input
// 4, first element truncated toward zero) names a column of x to leave out,
// 0 none.  A requested output wins over a destination.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  namespace ha = sorvel::host::array;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);
  in.require_count(1, in.kernel());

  const ha::Operand x = ha::elementwise(in, 1, true);
  const double factor = in.count() >= 2 ? in.first(2, "factor") : 1.0;
  const int64_t k = in.count() >= 4 ? ha::truncated(in.first(4, "skipColumn"), 0) : 0;
  const bool skips = k >= 1 && k <= x.N;

  const ha::Place place = ha::place(*nrhs, *nlhs, 3, ha::Wins::output);
  const int64_t need = skips ? sorvel::host::elements(in.kernel(), {x.M, x.N - 1}) : x.n;
  void* y = ha::target(in, out, x, place, 3, need);

  const bool over_x = place == ha::Place::over_x;
  if (x.single()) {
    sorvel::entry::vk_log10_single.chosen()(static_cast<float*>(x.data), x.M, x.N, factor, over_x,
                                            static_cast<float*>(y), k);
  } else {
    sorvel::entry::vk_log10_double.chosen()(static_cast<double*>(x.data), x.M, x.N, factor, over_x,
                                            static_cast<double*>(y), k);
  }
}
