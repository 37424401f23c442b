// vk_num2cell_ip gateway: vk_num2cell_ip(columnSource, cellTargets,
// columnScale) writes column j of columnSource (input 1, double or single,
// M x N), times columnScale(j) (input 3, optional, double, at least N
// elements), into elements 1 ... M of the array held in cell j of
// cellTargets (input 2, a cell array of at least N cells, each holding an
// array of columnSource's class with at least M elements, no two of them
// one array).  Inputs beyond the third are ignored; no output is set.
#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/work_array.hpp"

namespace {

// Raises shared_target when two of the N targets are one array: the host
// lets cells share an array ({z, z}, repmat, c(:) = {z}), and the columns
// written into it would overwrite one another.  Names the pair whose later
// cell comes first.
template <class T>
void refuse_shared(const sorvel::host::Inputs& in, T* const* targets, int64_t N) {
  sorvel::WorkArray<std::pair<const T*, int64_t>> work(N);
  std::pair<const T*, int64_t>* const order = work.data();
  for (int64_t j = 0; j < N; ++j) new (order + j) std::pair<const T*, int64_t>(targets[j], j + 1);
  std::sort(order, order + N);
  int64_t first = 0, second = 0;
  for (int64_t i = 1; i < N; ++i) {
    // Within one address the cells are in order: the first two of a run pair up.
    if (order[i].first != order[i - 1].first || (i >= 2 && order[i - 2].first == order[i].first))
      continue;
    if (second == 0 || order[i].second < second) {
      first = order[i - 1].second;
      second = order[i].second;
    }
  }
  if (second != 0)
    in.fail("shared_target", "cells " + std::to_string(first) + " and " + std::to_string(second) +
                                 " of input 2 (cellTargets) hold one and the same array; give "
                                 "every cell an array of its own");
}

template <class T>
void run(const sorvel::host::Inputs& in, const sorvel::host::array::Operand& x,
         const double* scale) {
  if (x.N < 1) return;
  in.cells(2, "cellTargets", x.N);
  sorvel::WorkArray<T*> targets(x.N);
  for (int64_t j = 1; j <= x.N; ++j)
    targets.data()[j - 1] = static_cast<T*>(in.cell_numeric(2, "cellTargets", j, x.cls, x.M));
  // With M = 0 nothing is written, and arrays without elements need no data.
  if (x.M >= 1) refuse_shared(in, targets.data(), x.N);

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
