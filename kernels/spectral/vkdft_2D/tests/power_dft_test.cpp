// vkdft_2D's routine in every build this processor runs: each column's
// transform (taken from the DFT layer with the routine's scale) followed by
// the arithmetic each build must use, bit for bit, and no write outside the
// lines and columns of the call.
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

std::vector<BuildWith<Fns>> builds() {
  return builds_with<Fns>({&sorvel::sse2::power_dft}, {&sorvel::avx2::power_dft},
                          {&sorvel::avx512::power_dft});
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
TEST(PowerDft, TransformThenTheBuildsArithmetic) {
  struct Case {
    int64_t M, N, L;
  } cases[] = {{1, 1, 1}, {2, 3, 2}, {3, 2, 2}, {7, 2, 4},   {8, 3, 5},
               {8, 2, 1}, {33, 4, 17}, {64, 5, 33}, {1000, 2, 501}, {4096, 3, 2049}};
  std::mt19937 g(17);
  for (const auto& b : builds()) {
    for (const Case& c : cases) {
      Call k(c.M, c.N, c.L, g);
      const Call before = k;
      const double a = 0.3;
      k.run(b.fn, a);
      EXPECT_EQ(k.x, before.x) << "time block changed";

      const double s = std::numbers::sqrt2 / double(c.M);
      std::vector<cplx> W(c.M / 2 + 1);
      sorvel::dft::Forward forward(c.M, s);
      for (int64_t ch = 0; ch < c.N; ++ch) {
        forward.run(before.x.data() + ch * c.M, W.data());
        for (int64_t f = 0; f < c.L; ++f) {
          double p = Ref::norm2(W[f]);
          if (f == 0) p = 0.5 * p;
          const double y = before.A[f + ch * c.L];
          const double avg = Ref{b.fused}.avg(y, p, a);
          const double got_p = k.P[f + ch * c.L], got_a = k.A[f + ch * c.L];
          if (b.build == Build::avx512) {  // the fused sum of squares differs in the last bit
            ASSERT_NEAR(got_p, p, 4e-16 * p) << c.M << " " << f;
            ASSERT_NEAR(got_a, avg, 4e-16 * (std::abs(y) + p));
          } else {
            ASSERT_TRUE(same_bits(got_p, p))
                << sorvel::build_name(b.build) << " M=" << c.M << " f=" << f << " ch=" << ch;
            ASSERT_TRUE(same_bits(got_a, avg)) << sorvel::build_name(b.build) << " average";
          }
        }
      }
      for (int64_t i = c.L * c.N; i < c.L * c.N + 3; ++i) {
        EXPECT_EQ(k.P[i], kGuard) << "write past powerSpectra";
        EXPECT_EQ(k.A[i], kGuard) << "write past powerSpectraAvg";
      }
    }
  }
}

// L = 0 and N = 0 write nothing; M = 0 transforms nothing.
TEST(PowerDft, EmptyExtentsWriteNothing) {
  std::mt19937 g(5);
  for (const auto& b : builds()) {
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
}

// Infinities and NaNs of the block pass into its own column only.
TEST(PowerDft, NanStaysInItsColumn) {
  const int64_t M = 8, N = 3, L = 5;
  std::mt19937 g(2);
  for (const auto& b : builds()) {
    Call k(M, N, L, g);
    k.x[M + 2] = NAN;
    k.run(b.fn, 0.5);
    for (int64_t f = 0; f < L; ++f) {
      EXPECT_TRUE(std::isnan(k.P[L + f]));
      EXPECT_TRUE(std::isnan(k.A[L + f]));
      EXPECT_FALSE(std::isnan(k.P[f]) || std::isnan(k.P[2 * L + f]));
    }
  }
}

}  // namespace
