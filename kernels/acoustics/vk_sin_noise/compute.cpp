// vk_sin_noise's routine, compiled once per build: one column per iteration
// of a parallel loop, the sines by the build's vector sine in chunks, then
// scaled and the noise added.
#include "compute.hpp"

#include <algorithm>

#include "sorvel/parallel.hpp"
#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS {
namespace {

constexpr int64_t kChunk = 256;

template <int kInputs>
void column(const double* phase, double* y, int64_t M, double A, double B) {
  double s[kChunk];
  for (int64_t i = 0; i < M; i += kChunk) {
    const int64_t n = std::min(kChunk, M - i);
    vmath::map(phase + i, s, n, [](vmath::vd v) { return vmath::sin(v); });
    double* out = y + i;
    for (int64_t j = 0; j < n; ++j) {
      if constexpr (kInputs == 1) out[j] = s[j];
      else if constexpr (kInputs == 2) out[j] = s[j] * A;
      else out[j] = A * s[j] + (out[j] * 2.0 - 1.0) * B;
    }
  }
}

}  // namespace

void COMPUTE(const double* phase, double* Y, const int64_t& M, const int64_t& N, const int& n,
             const double& A, const double& B) {
  if (M < 1 || N < 1) return;
  const int64_t m = M;
  const double a = A, b = B;
  // The sine costs some twenty operations per element.
  const double bytes = double(m) * (16.0 + 24.0 * kBytesPerOperation);
  auto run = [&](auto col) {
    parallel_for(N, bytes, [&](int64_t k) { col(phase + (k - 1) * m, Y + (k - 1) * m, m, a, b); });
  };
  if (n <= 1) run(column<1>);
  else if (n == 2) run(column<2>);
  else run(column<3>);
}

}  // namespace sorvel::SORVEL_NS
