// vk_num2cell_ip gateway: vk_num2cell_ip(columnSource, cellTargets,
// columnScale) writes column j of columnSource (input 1, double or single,
// M x N), times columnScale(j) (input 3, optional, double, at least N
// elements), into elements 1 ... M of the array held in cell j of
// cellTargets (input 2, a cell array of at least N cells, each holding an
// array of columnSource's class with at least M elements).  Inputs beyond
// the third are ignored; no output is set.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/work_array.hpp"

namespace {

template <class T>
void run(const sorvel::host::Inputs& in, const sorvel::host::array::Operand& x,
         const double* scale) {
  if (x.N < 1) return;
  in.cells(2, "cellTargets", x.N);
  sorvel::WorkArray<T*> targets(x.N);
  for (int64_t j = 1; j <= x.N; ++j)
    targets.data()[j - 1] = static_cast<T*>(in.cell_numeric(2, "cellTargets", j, x.cls, x.M));

  sorvel::entry::vk_num2cell_ip<T>.chosen()(static_cast<const T*>(x.data), x.M, x.N, scale,
                                            targets.data());
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  namespace host = sorvel::host;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  if (in.count() < 2) in.fail("argin", "Missing data");

  host::array::Operand x = host::array::reduced(in, 1, "class", "Unsupported type");
  x.data = in.numeric(1, "columnSource", x.cls, x.n);
  const double* scale = in.count() >= 3 ? in.data<double>(3, "columnScale", x.N) : nullptr;

  if (x.single()) run<float>(in, x, scale);
  else run<double>(in, x, scale);
}
