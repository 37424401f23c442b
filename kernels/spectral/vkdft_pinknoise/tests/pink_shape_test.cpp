// vkdft_pinknoise's routine in every build (one this processor cannot
// execute is reported skipped), against the zero-phase filter it stands for,
// summed directly in long double.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "pink_shape.hpp"
#include "sorvel_test_builds.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;
using Fn = decltype(&sorvel::sse2::pink_shape);

struct Fns {
  Fn fn;
};

BuildWith<Fns> routines(Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::pink_shape}, {&sorvel::avx2::pink_shape},
                         {&sorvel::avx512::pink_shape});
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vkdft_pinknoise, sorvel::Scheme::four,
                     &sorvel::sse2::pink_shape, &sorvel::avx2::pink_shape,
                     &sorvel::avx512::pink_shape);
}

// y = x filtered by gain 1/sqrt(k+1) on lines k and M-k, k = 0 ... floor(M/2):
// the forward DFT, the gain and the inverse DFT summed directly.
std::vector<long double> shaped(const std::vector<double>& x) {
  const int64_t M = int64_t(x.size());
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<std::complex<long double>> X(M);
  for (int64_t k = 0; k < M; ++k) {
    for (int64_t n = 0; n < M; ++n) X[k] += (long double)x[n] * std::polar(1.0L, -2 * pi * k * n / M);
    X[k] /= std::sqrt((long double)(std::min(k, M - k) + 1));
  }
  std::vector<long double> y(M);
  for (int64_t n = 0; n < M; ++n) {
    std::complex<long double> s = 0;
    for (int64_t k = 0; k < M; ++k) s += X[k] * std::polar(1.0L, 2 * pi * k * n / M);
    y[n] = s.real() / M;
  }
  return y;
}

constexpr double kGuard = -12345.0;

// The first M samples of a copy of x, shaped by `fn`, then the guards after them.
std::vector<double> run(Fn fn, const std::vector<double>& x) {
  const int64_t M = int64_t(x.size());
  std::vector<double> y(x);
  y.insert(y.end(), 3, kGuard);
  std::vector<cplx> W(M / 2 + 1, {NAN, NAN});  // exactly the lines the transforms use
  fn(y.data(), M, W.data());
  return y;
}

class PinkShape : public EachBuild {};
SORVEL_TEST_EACH_BUILD(PinkShape);

// Odd and even lengths, powers of two and not; the samples after the first
// M are never touched, and the build gives the bits of the SSE2 build (no
// build fuses anything in this routine).
TEST_P(PinkShape, MatchesTheZeroPhaseFilter) {
  const auto b = routines(build());
  std::mt19937 g(31);
  std::normal_distribution<double> d;
  for (int64_t M : {1, 2, 3, 4, 5, 8, 9, 64, 100, 127}) {
    std::vector<double> x(M);
    for (double& v : x) v = d(g) + 0.5;
    const auto want = shaped(x);
    const std::vector<double> y = run(b.fn, x);
    for (int64_t n = 0; n < M; ++n) EXPECT_NEAR(y[n], double(want[n]), 1e-14) << "M=" << M;
    for (int64_t n = M; n < M + 3; ++n) EXPECT_EQ(y[n], kGuard) << "write past the signal";
    EXPECT_EQ(y, run(&sorvel::sse2::pink_shape, x)) << "differs from the SSE2 build, M=" << M;
  }
}

// M = 0: nothing is read or written (no work array either).
TEST_P(PinkShape, EmptySignal) {
  const auto b = routines(build());
  double x[1] = {kGuard};
  b.fn(x, 0, nullptr);
  EXPECT_EQ(x[0], kGuard);
}

}  // namespace
