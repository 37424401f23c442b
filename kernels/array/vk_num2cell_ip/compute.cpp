// vk_num2cell_ip's routines, compiled once per build; on the calling thread,
// one column after the other.
#include "compute.hpp"

#include <cstring>

namespace sorvel::SORVEL_NS {
namespace {

template <class T>
void columns(const T* source, int64_t M, int64_t N, const double* scale, T* const* targets) {
  if (M < 1) return;
  for (int64_t j = 0; j < N; ++j) {
    const T* s = source + j * M;
    T* t = targets[j];
    if (!scale) {
      std::memmove(t, s, size_t(M) * sizeof(T));
      continue;
    }
    const double f = scale[j];
    for (int64_t i = 0; i < M; ++i) t[i] = T(double(s[i]) * f);
  }
}

}  // namespace

void COMPUTE(const double* source, int64_t M, int64_t N, const double* scale,
             double* const* targets) {
  columns(source, M, N, scale, targets);
}

void COMPUTE(const float* source, int64_t M, int64_t N, const double* scale,
             float* const* targets) {
  columns(source, M, N, scale, targets);
}

}  // namespace sorvel::SORVEL_NS
