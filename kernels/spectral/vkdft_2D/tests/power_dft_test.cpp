// vkdft_2D's routine in every build (one this processor cannot execute is
// reported skipped): each column's transform (taken from the DFT layer with
// the routine's scale) followed by the arithmetic each build must use, bit
// for bit, and no write outside the lines and columns of the call.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "power_dft.hpp"
#include "sorvel/dft.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_reference.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;
using Ref = RefArith;
using Fn = decltype(&sorvel::sse2::power_dft);

struct Fns {
  Fn fn;
};

BuildWith<Fns> routines(Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::power_dft}, {&sorvel::avx2::power_dft},
                         {&sorvel::avx512::power_dft});
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vkdft_2D, sorvel::Scheme::four, &sorvel::sse2::power_dft,
                     &sorvel::avx2::power_dft, &sorvel::avx512::power_dft);
}

constexpr double kGuard = -12345.0;

// Arrays of one call with guard elements after the L x N lines of P and A.
struct Call {
  int64_t M, N, L;
  std::vector<double> x, A, P;
  std::vector<cplx> W;
  Call(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
    std::normal_distribution<double> d;
    x.resize(M * N);
    for (double& v : x) v = d(g);
    A.assign(L * N + 3, kGuard);
    for (int64_t i = 0; i < L * N; ++i) A[i] = std::abs(d(g));
    P.assign(L * N + 3, kGuard);
    for (int64_t i = 0; i < L * N; ++i) P[i] = NAN;
    W.assign(M / 2 + 1, {NAN, NAN});  // exactly the lines the transform writes
  }
  void run(Fn fn, double a) {
    fn(x.data(), A.data(), P.data(), a, M, N, L, W.empty() ? nullptr : W.data());
  }
};

// Odd and even M, L from 1 to floor(M/2)+1 (the Nyquist line of even M),
// one and several channels.
class PowerDft : public EachBuild {};
SORVEL_TEST_EACH_BUILD(PowerDft);

TEST_P(PowerDft, TransformThenTheBuildsArithmetic) {
  const auto b = routines(build());
  const Ref ref{b.fused, b.avx512};
  struct Case {
    int64_t M, N, L;
  } cases[] = {{1, 1, 1}, {2, 3, 2}, {3, 2, 2}, {7, 2, 4},   {8, 3, 5},
               {8, 2, 1}, {33, 4, 17}, {64, 5, 33}, {1000, 2, 501}, {4096, 3, 2049}};
  std::mt19937 g(17);
  for (const Case& c : cases) {
    Call k(c.M, c.N, c.L, g);
    const Call before = k;
    const double a = 0.3;
    k.run(b.fn, a);
    EXPECT_EQ(k.x, before.x) << "time block changed";

    const double s = std::numbers::sqrt2 / double(c.M);
    std::vector<cplx> W(c.M / 2 + 1);
    sorvel::dft::Forward forward(c.M, s, {c.N, c.M, 0});
    for (int64_t ch = 0; ch < c.N; ++ch) {
      forward.run(before.x.data() + ch * c.M, W.data());
      for (int64_t f = 0; f < c.L; ++f) {
        double p = ref.norm2_at(W[f], f, &k.P[ch * c.L], c.L);
        if (f == 0) p = 0.5 * p;
        const double avg = ref.avg(before.A[f + ch * c.L], p, a);
        ASSERT_TRUE(same_bits(k.P[f + ch * c.L], p)) << "M=" << c.M << " f=" << f << " ch=" << ch;
        ASSERT_TRUE(same_bits(k.A[f + ch * c.L], avg)) << "average M=" << c.M << " f=" << f;
      }
    }
    for (int64_t i = c.L * c.N; i < c.L * c.N + 3; ++i) {
      EXPECT_EQ(k.P[i], kGuard) << "write past powerSpectra";
      EXPECT_EQ(k.A[i], kGuard) << "write past powerSpectraAvg";
    }
  }
}

// L = 0 and N = 0 write nothing; M = 0 transforms nothing.
TEST_P(PowerDft, EmptyExtentsWriteNothing) {
  const auto b = routines(build());
  std::mt19937 g(5);
  for (const auto& [M, N] : {std::pair<int64_t, int64_t>{8, 3}, {7, 1}, {0, 2}}) {
    Call k(M, N, 0, g);
    k.run(b.fn, 0.5);
    EXPECT_EQ(k.A, std::vector<double>(3, kGuard));
    EXPECT_EQ(k.P, std::vector<double>(3, kGuard));
  }
  Call k(8, 0, 5, g);
  k.run(b.fn, 0.5);
  EXPECT_EQ(k.A, std::vector<double>(3, kGuard));
  EXPECT_EQ(k.P, std::vector<double>(3, kGuard));
}

// Infinities and NaNs of the block pass into its own column only.
TEST_P(PowerDft, NanStaysInItsColumn) {
  const auto b = routines(build());
  const int64_t M = 8, N = 3, L = 5;
  std::mt19937 g(2);
  Call k(M, N, L, g);
  k.x[M + 2] = NAN;
  k.run(b.fn, 0.5);
  for (int64_t f = 0; f < L; ++f) {
    EXPECT_TRUE(std::isnan(k.P[L + f]));
    EXPECT_TRUE(std::isnan(k.A[L + f]));
    EXPECT_FALSE(std::isnan(k.P[f]) || std::isnan(k.P[2 * L + f]));
  }
}

}  // namespace
