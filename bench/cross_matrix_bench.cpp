// The cross-spectral steps of vkdft_3D (tiled) and vk_processor3D (plain
// loops) against the memory bandwidth they are bound by: a streaming in-place
// update over the same number of bytes.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "dft_chain.hpp"
#include "processor_chain.hpp"
#include "sorvel/dispatch.hpp"

namespace {

using sorvel::cplx;
using Clock = std::chrono::steady_clock;

template <class F>
double best_seconds(F&& f, int reps) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    const auto t0 = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// y <- y - w (y - c) over n doubles: one read and one write of every element.
void stream_update(double* y, int64_t n, double w, double c) {
#pragma omp parallel for schedule(static)
  for (int64_t i = 0; i < n; ++i) y[i] = y[i] - w * (y[i] - c);
}

}  // namespace

int main() {
  const int64_t M = 4096;
  // The builds the entries would run, through tables of their own.
  constexpr auto cross = SORVEL_TABLE4(cross_spectral_average);
  constexpr auto processor_cross = SORVEL_TABLE4(cross_spectral_update);
  const auto chosen = sorvel::Build(sorvel::select_build(sorvel::cpu::library_word(), cross.scheme));
  std::printf("threads %d, dispatched build %s\n", omp_get_max_threads(), sorvel::build_name(chosen));
  std::printf("%4s %10s %10s %8s %10s %10s %10s %10s\n", "N", "stream ms", "3D ms", "GB/s",
              "of stream", "3D AVX2", "proc ms", "of stream");
  std::mt19937 g(1);
  std::normal_distribution<double> d;
  for (int64_t N : {8, 16, 32, 64}) {
    std::vector<cplx> X(M * N), S(M * N * N, {0.0, 0.0});
    for (auto& x : X) x = {d(g), d(g)};
    std::vector<double> y(2 * M * N * N, 1.0);
    const int reps = N >= 32 ? 8 : 30;
    const double t_cross =
        best_seconds([&] { cross.chosen()(X.data(), S.data(), M, N, 0.5); }, reps);
    const double t_avx2 = best_seconds(
        [&] { sorvel::avx2::cross_spectral_average(X.data(), S.data(), M, N, 0.5); }, reps);
    const double t_proc =
        best_seconds([&] { processor_cross.chosen()(X.data(), S.data(), M, N, 0.5); }, reps);
    const double t_stream = best_seconds([&] { stream_update(y.data(), int64_t(y.size()), 0.5, 2.0); }, reps);
    const double bytes = 2.0 * double(S.size()) * sizeof(cplx);
    std::printf("%4ld %10.3f %10.3f %8.1f %9.0f%% %10.3f %10.3f %9.0f%%\n", long(N), t_stream * 1e3,
                t_cross * 1e3, bytes / t_cross / 1e9, 100.0 * t_stream / t_cross, t_avx2 * 1e3,
                t_proc * 1e3, 100.0 * t_stream / t_proc);
  }
  return 0;
}
