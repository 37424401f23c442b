// vk_log10's routines, compiled once per build.  Double x with no column
// left out runs in parallel over the columns; a column left out, and single
// x, run on the calling thread.
#include "compute.hpp"

#include "sorvel/array/elementwise.hpp"

namespace sorvel::SORVEL_NS {
namespace {

template <class T>
void columns(T* x, int64_t M, int64_t N, T* y, int64_t k, bool parallel, auto run) {
  if (M < 1 || N < 1) return;  // nothing to compute, however many columns of none
  if (k < 1 || k > N) {
    if (parallel) array::column_runs(x, y, M, N, array::kMathBytesPerElement, run);
    else run(x, y, M * N);
    return;
  }
  for (int64_t j = 1; j <= N; ++j)
    if (j != k) run(x + (j - 1) * M, y + (j < k ? j - 1 : j - 2) * M, M);
}

}  // namespace

void COMPUTE_8(double* x, int64_t M, int64_t N, double factor, bool over_x, double* y, int64_t k) {
  columns(x, M, N, over_x ? x : y, k, true, [factor](const double* a, double* b, int64_t n) {
    array::map_post(a, b, n, [](vmath::vd v) { return vmath::log10(v); },
                    [factor](double lg) { return lg * factor; });
  });
}

void COMPUTE_4(float* x, int64_t M, int64_t N, double factor, bool over_x, float* y, int64_t k) {
  columns(x, M, N, over_x ? x : y, k, false, [factor](const float* a, float* b, int64_t n) {
    array::map_post(a, b, n, [](vmath::vf v) { return vmath::log10(v); },
                    [factor](float lg) { return float(double(lg) * factor); });
  });
}

}  // namespace sorvel::SORVEL_NS
