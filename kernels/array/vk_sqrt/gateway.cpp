// vk_sqrt gateway: the square roots of x (input 1, double or single).
//
//   y = vk_sqrt(x)      a new array of x's class
//   vk_sqrt(x, y)       into y (input 2, x's class), whether or not an output
//                       is requested; no output is set
//   vk_sqrt(x)          over x, when no output is requested
//   vk_sqrt()           returns at once
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

namespace {

template <class T>
void run(const sorvel::host::array::Operand& x, bool over_x, void* y) {
  sorvel::entry::vk_sqrt<T>.chosen()(static_cast<T*>(x.data), x.M, x.N, over_x,
                                     static_cast<T*>(y));
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  namespace ha = sorvel::host::array;
  if (*nrhs < 1) return;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);

  const ha::Operand x = ha::elementwise(in, 1, true);
  const ha::Place place = ha::place(*nrhs, *nlhs, 2, ha::Wins::destination);
  void* y = ha::target(in, out, x, place, 2, x.n);

  const bool over_x = place == ha::Place::over_x;
  if (x.single()) run<float>(x, over_x, y);
  else run<double>(x, over_x, y);
}
