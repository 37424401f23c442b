// Single-thread memory bandwidth of this machine, the measure of the array
// kernels that run on the calling thread: plain loops over arrays far larger
// than the caches (10^7 doubles each), with ordinary loads and stores as the
// kernels use them.  Prints the median of 11 runs of each, in GB/s of the
// bytes the loop must touch:
//   read     s += a[i]            8 bytes an element (8 sums in flight)
//   copy     b[i] = a[i] + 1      16 bytes (b another array)
//   update   a[i] = a[i] * c      16 bytes (in place)
// bench/sorvel_stream_bandwidth.m reads these lines.
#include <immintrin.h>

#include <cstdio>
#include <vector>

#include "sorvel_bench_time.hpp"

using sorvel::bench::median_seconds;

int main() {
  const size_t n = 10'000'000;
  std::vector<double> a(n, 1.0), b(n, 0.0);
  volatile double sink = 0;
  const double read = median_seconds(11, [&] {
    __m128d s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
    const double* x = a.data();
    for (size_t i = 0; i < n; i += 8) {
      s0 = _mm_add_pd(s0, _mm_loadu_pd(x + i));
      s1 = _mm_add_pd(s1, _mm_loadu_pd(x + i + 2));
      s2 = _mm_add_pd(s2, _mm_loadu_pd(x + i + 4));
      s3 = _mm_add_pd(s3, _mm_loadu_pd(x + i + 6));
    }
    double r[2];
    _mm_storeu_pd(r, _mm_add_pd(_mm_add_pd(s0, s1), _mm_add_pd(s2, s3)));
    sink = r[0] + r[1];
  });
  const double copy = median_seconds(11, [&] {
    double* __restrict y = b.data();
    const double* __restrict x = a.data();
    for (size_t i = 0; i < n; ++i) y[i] = x[i] + 1.0;
  });
  const double update = median_seconds(11, [&] {
    double* x = a.data();
    for (size_t i = 0; i < n; ++i) x[i] = x[i] * 0.9999999;
  });
  (void)sink;
  std::printf("read %.2f GB/s\n", 8e-9 * double(n) / read);
  std::printf("copy %.2f GB/s\n", 16e-9 * double(n) / copy);
  std::printf("update %.2f GB/s\n", 16e-9 * double(n) / update);
}
