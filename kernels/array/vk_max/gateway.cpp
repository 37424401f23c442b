// Gateway of vk_max and vk_maxabs: r = vk_max(x), the maximum of every
// column of x (input 1, double or single, M x N), NaN skipped, as a new
// 1 x N array of x's class in output 1, set also when no output is
// requested.  Only the real data are read.
#include <string>

#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

namespace {

template <class T>
void run(const sorvel::host::array::Operand& x, mxArray* r) {
  sorvel::entry::vk_max<T>.chosen()(static_cast<const T*>(x.data), x.M, x.N,
                                    static_cast<T*>(sorvel::host::real_data(r)));
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  namespace host = sorvel::host;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const host::Outputs out(*nlhs, plhs);
  in.require_count(1, in.kernel());

  const host::array::Operand x = host::array::reduced(
      in, 1, "type_error", std::string(in.kernel()) + " only support double and single inputs.");
  mxArray* r = out.set(1, host::new_real(1, x.N, x.cls));

  if (x.single()) run<float>(x, r);
  else run<double>(x, r);
}
