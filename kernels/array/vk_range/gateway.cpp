// Gateway of vk_range and vk_range_finite; both raise their errors as
// "vk_range".
//
//   r = vk_range(x)              the range of x (input 1, double or single)
//                                as a new 1 x 2 array of x's class
//   vk_range(x, dest)            into dest(1:2) (input 2, x's class)
//   vk_range(x, dest, rowList)   the range of the rows rowList (input 3,
//                                int32, each within 1 ... M) of every
//                                column, into dest(1:2)
// An empty x of any class gives a new 1 x 2 double [NaN NaN] in output 1
// and reads nothing else.  Only the real data of x are read.
#include <limits>
#include <string>

#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

namespace {

namespace host = sorvel::host;

template <class T>
void run(const host::Inputs& in, const host::Outputs& out, const host::array::Operand& x) {
  if (in.count() < 2) {
    T* pair = static_cast<T*>(host::real_data(out.set(1, host::new_real(1, 2, x.cls))));
    sorvel::entry::vk_range<T>.chosen()(static_cast<const T*>(x.data), x.n, pair);
    return;
  }
  const int32_t* rows = nullptr;
  int64_t k = 0;
  if (in.count() >= 3) {
    k = in.numel(3);
    rows = in.data<int32_t>(3, "rowList", k);
    for (int64_t t = 0; t < k; ++t)
      if (rows[t] < 1 || rows[t] > x.M)
        in.fail("row_range", "input 3 (rowList) entry " + std::to_string(t + 1) + " is " +
                                 std::to_string(rows[t]) + "; rows run from 1 to " +
                                 std::to_string(x.M));
  }
  T* pair = in.data<T>(2, "destination", 2);
  if (rows) {
    sorvel::entry::vk_range_rows<T>.chosen()(static_cast<const T*>(x.data), x.M, x.N, rows, k,
                                             pair);
  } else {
    sorvel::entry::vk_range<T>.chosen()(static_cast<const T*>(x.data), x.n, pair);
  }
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  const host::Inputs in("vk_range", *nrhs, prhs);
  const host::Outputs out(*nlhs, plhs);
  in.require_count(1, SORVEL_KERNEL_NAME);

  if (mxIsEmpty(in.array(1))) {
    double* pair = host::doubles(out.set(1, host::new_real(1, 2)));
    pair[0] = pair[1] = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  const host::array::Operand x = host::array::reduced(in, 1, "class", "Unsupported type");
  if (x.single()) run<float>(in, out, x);
  else run<double>(in, out, x);
}
