// vk_indexed_data's routines, compiled once per build; on the calling thread.
#include "compute.hpp"

#include <cstring>

namespace sorvel::SORVEL_NS {

void COMPUTE(const double* source, int64_t m, int64_t N, int64_t k, double* window, int64_t n) {
  // A negative n would turn into a huge byte count in the size_t conversion below.
  if (n < 1) return;
  for (int64_t j = 0; j < N; ++j)
    std::memmove(window + j * n, source + j * m + (k - 1), size_t(n) * sizeof(double));
}

void COMPUTE(const float* source, int64_t m, int64_t N, int64_t k, double* window, int64_t n) {
  for (int64_t j = 0; j < N; ++j) {
    // k counts from 1: with m = 10, k = 4 and j = 1, reading starts at element 13.
    const float* s = source + j * m + (k - 1);
    double* w = window + j * n;
    for (int64_t i = 0; i < n; ++i) w[i] = double(s[i]);
  }
}

}  // namespace sorvel::SORVEL_NS
