// The time-varying loudness routine on one channel of 2 kHz frames, and the
// shares of its serial core: the decay (480 sub-steps per frame) and the
// weighting (48 filter updates per frame), timed on their own.  Figures in
// times real time (2000 frames per second of sound); median of several runs.
//   build/bench/loudness_varying_bench [seconds of sound]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "compute.hpp"

namespace {

using namespace sorvel::varying_loudness;
using Clock = std::chrono::steady_clock;

template <class F>
double median_seconds(int runs, F f) {
  std::vector<double> t;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = Clock::now();
    f();
    t.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const int64_t M = int64_t(seconds * 2000.0);
  // Levels of a sound that comes and goes in every band.
  std::mt19937 g(1);
  std::normal_distribution<double> step(0.0, 2.0);
  std::vector<double> levels(M * 28);
  for (int t = 0; t < 28; ++t) {
    double v = 50.0;
    for (int64_t m = 0; m < M; ++m) {
      v = std::clamp(v + step(g), 0.0, 100.0);
      levels[t * M + m] = v;
    }
  }
  std::vector<double> state(kStateRows, 0.0), work(work_elements(M));
  std::vector<float> out(M / 4);
  using Compute = decltype(&sorvel::sse2::COMPUTE);
  using Decay = decltype(&sorvel::sse2::decay);
  using Weighting = decltype(&sorvel::sse2::weighting);
  struct {
    const char* name;
    Compute compute;
    Decay decay;
    Weighting weighting;
  } builds[] = {{"sse2", &sorvel::sse2::COMPUTE, &sorvel::sse2::decay, &sorvel::sse2::weighting},
                {"avx2", &sorvel::avx2::COMPUTE, &sorvel::avx2::decay, &sorvel::avx2::weighting}};
  std::printf("%.0f s of sound (%lld frames), %d threads at most\n", seconds, (long long)M,
              omp_get_max_threads());
  std::printf("%-6s %14s %14s %14s\n", "build", "call x rt", "decay x rt", "weighting x rt");
  for (const auto& b : builds) {
    const double call = median_seconds(5, [&] {
      std::fill(state.begin(), state.end(), 0.0);
      b.compute(levels.data(), state.data(), out.data(), 0, M, 1, kChunk, work.data());
    });
    // The decay and the weighting over the same number of frames, chunk by
    // chunk as the routine runs them.
    std::vector<double> core(kChunk * 20, 1.0), n(kChunk, 1.0);
    for (int64_t i = 0; i < kChunk * 20; ++i) core[i] = levels[i % (M * 28)] / 50.0;
    const double decay = median_seconds(5, [&] {
      DecayState st{};
      for (int64_t f0 = 0; f0 < M; f0 += kChunk)
        b.decay(core.data(), kChunk, 0, std::min(kChunk, M - f0), st);
    });
    const double weighting = median_seconds(5, [&] {
      WeightingState st{};
      for (int64_t f0 = 0; f0 < M; f0 += kChunk)
        b.weighting(n.data(), 0, std::min(kChunk, M - f0), st);
    });
    std::printf("%-6s %14.0f %14.0f %14.0f\n", b.name, seconds / call, seconds / decay,
                seconds / weighting);
  }
}
