// vkdft_3D's whole routine at N = 64, M = 4096 against the least memory
// traffic a call can have: the cross-spectral matrix read and written once
// (32 M N^2 bytes) and its one-sided copy written once (16 L N^2), at this
// machine's streaming bandwidth measured in the same run (a streaming
// in-place update, the best over team sizes).  Also shown with the frame's
// team limit replaced, to show what the limit costs on an idle machine.
#include <omp.h>

#include <cstdio>
#include <random>
#include <vector>

#include "dft_chain.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/parallel.hpp"
#include "sorvel_bench_time.hpp"

namespace {

using sorvel::cplx;

// y <- y - w (y - c): every byte read once and written once.
void stream_update(double* y, int64_t n, int threads) {
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int64_t i = 0; i < n; ++i) y[i] = y[i] - 0.5 * (y[i] - 2.0);
}

}  // namespace

int main() {
  const int64_t M = 4096, N = 64, L = M / 2 + 1;
  std::vector<double> x(M * N), P1(L * N), P(L * N), G(M * N), coh(L * N * N);
  std::vector<cplx> X(M * N), S(M * N * N), C(L * N * N), H(L * N * N);
  std::mt19937 g(1);
  std::normal_distribution<double> d;
  for (double& v : x) v = d(g);
  const uint8_t type = 3;
  const int32_t ref[2] = {1, 2};
  const double a = 0.5;
  const bool frf = true;

  constexpr auto& dft = sorvel::entry::vkdft_3D;
  const auto chosen = sorvel::Build(sorvel::select_build(sorvel::cpu::library_word(), dft.scheme));
  auto call = [&] {
    dft.chosen()(x.data(), X.data(), P1.data(), P.data(), G.data(), S.data(), C.data(), H.data(),
                 coh.data(), &type, a, M, N, L, ref, frf);
  };

  std::vector<double> y(2 * M * N * N, 1.0);
  const double stream_bytes = 2.0 * double(y.size()) * sizeof(double);
  double bw = 0;
  int bw_threads = 1;
  for (int t = 1; t <= omp_get_num_procs(); ++t) {
    const double s = sorvel::bench::median_seconds(7, [&] { stream_update(y.data(), int64_t(y.size()), t); });
    if (stream_bytes / s > bw) bw = stream_bytes / s, bw_threads = t;
  }
  const double bound_bytes = 32.0 * M * N * N + 16.0 * L * N * N;
  const double bound = bound_bytes / bw;
  std::printf("build %s; streaming bandwidth %.1f GB/s (%d threads)\n", sorvel::build_name(chosen),
              bw / 1e9, bw_threads);
  std::printf("least traffic %.0f MB: %.2f ms at that bandwidth\n", bound_bytes / 1e6, bound * 1e3);
  std::printf("%-28s %10s %12s\n", "team limit", "call ms", "of bound");
  const sorvel::TeamLimits frame = sorvel::team_limits();
  for (int most : {frame.max_threads, 8, 11, omp_get_num_procs()}) {
    sorvel::set_team_limits({frame.min_bytes_per_thread, most});
    const double t = sorvel::bench::median_seconds(11, call);
    std::printf("%-3d threads%s %10.2f %11.0f%%\n", most,
                most == frame.max_threads ? " (the frame's)   " : "                 ", t * 1e3,
                100.0 * bound / t);
  }
  sorvel::reset_team_limits();
  return 0;
}
