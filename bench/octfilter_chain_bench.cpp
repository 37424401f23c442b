// The filter bank's routine on one thread against what the sections'
// dependency chain allows.  Within one band the five sections run as a
// skewed chain, so the bound per sample is one section's recurrence (its
// z1 -> out -> z1 loop), measured here by running that recurrence alone.
// The routine takes two bands per vector, so per band it may come in under
// that bound.  SSE2 build (the one the dispatcher picks on processors
// without the full AVX2 class) and AVX2 build, one minute at 48 kHz.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel/dsp/sos.hpp"
#include "sorvel/parallel.hpp"

namespace {

double seconds(auto f) {
  std::vector<double> t;
  for (int r = 0; r < 5; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main() {
  const int64_t M = 60 * 48000, N = 1, R = M / 24;
  std::mt19937 g(1);
  std::normal_distribution<double> d;
  std::vector<double> x(M), levels(R * 28), bc(504), gains(28, 1.0), bs(6 * 28), sc(336), ss(4 * 28);
  for (auto& v : x) v = 0.1 * d(g);
  for (int t = 0; t < 28; ++t) {
    for (int s = 0; s < 3; ++s) {
      double* c = bc.data() + 18 * t;
      c[s] = 0.01, c[3 + s] = 0, c[6 + s] = -0.01, c[9 + s] = 1, c[12 + s] = -1.9, c[15 + s] = 0.95;
    }
    for (int s = 0; s < 2; ++s) {
      double* c = sc.data() + 12 * t;
      c[s] = 1e-6, c[2 + s] = 2e-6, c[4 + s] = 1e-6, c[6 + s] = 1, c[8 + s] = -1.998, c[10 + s] = 0.998;
    }
  }
  omp_set_num_threads(1);
  struct Build {
    const char* name;
    decltype(&sorvel::sse2::COMPUTE) fn;
  } builds[] = {{"SSE2", &sorvel::sse2::COMPUTE}, {"AVX2", &sorvel::avx2::COMPUTE}};

  // One section's recurrence alone: every sample waits for the previous one.
  std::vector<double> y(M);
  const sorvel::sse2::sos::Section k{0.01, 0.0, -0.01, -1.9, 0.95};
  double z1 = 0, z2 = 0;
  const double chain = seconds([&] {
    for (int64_t m = 0; m < M; ++m)
      y[m] = sorvel::sse2::sos::step<sorvel::sse2::sos::Sum::bank>(k, x[m], z1, z2);
  }) / double(M);
  std::printf("one section's recurrence (SSE2 arithmetic): %.2f ns per sample\n", 1e9 * chain);
  std::printf("%-6s %12s %16s %22s\n", "build", "1 thread ms", "ns/band/sample", "chain bound / measured");
  for (const Build& b : builds) {
    if (b.fn == &sorvel::avx2::COMPUTE && !__builtin_cpu_supports("fma")) continue;
    const double t = seconds([&] {
      b.fn(x.data(), M, N, levels.data(), bc.data(), gains.data(), bs.data(), sc.data(), ss.data());
    });
    const double per = t / double(28 * M);
    std::printf("%-6s %12.1f %16.3f %22.2f\n", b.name, 1e3 * t, 1e9 * per, chain / per);
  }
}
