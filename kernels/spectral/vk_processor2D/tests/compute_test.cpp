// vk_processor2D's routine in every build (one this processor cannot execute
// is reported skipped), against a scalar reference in the arithmetic each
// build must use; the block spectra stay bit for bit as they were, whatever
// the thread count.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_reference.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;
using Ref = RefArith;
using Fn = decltype(&sorvel::sse2::COMPUTE);

struct Fns {
  Fn fn;
};

BuildWith<Fns> routines(Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::COMPUTE}, {&sorvel::avx2::COMPUTE},
                         {&sorvel::avx512::COMPUTE});
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_processor2D, sorvel::Scheme::four, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}

constexpr double kGuard = -12345.0;

struct Call {
  int64_t M, N, L;
  std::vector<cplx> X;
  std::vector<double> A, P;
  Call(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
    std::normal_distribution<double> d;
    X.resize(M * N);
    for (auto& c : X) c = {M * d(g), M * d(g)};
    A.assign(L * N + 3, kGuard);
    for (int64_t i = 0; i < L * N; ++i) A[i] = std::abs(d(g));
    P.assign(L * N + 3, kGuard);
    for (int64_t i = 0; i < L * N; ++i) P[i] = NAN;
  }
  void run(Fn fn, double a) { fn(A.data(), P.data(), X.empty() ? nullptr : X.data(), a, L, M, N); }
};

// The reference: m = |X| (1/M), P = (2 m) m, line 1 halved, A - a (A - P),
// fused in the AVX builds; `out` is the powerSpectra array the routine writes.
void reference(const Call& before, double a, const Ref& ref, const double* out,
               std::vector<double>& P, std::vector<double>& A) {
  const double r = 1.0 / double(before.M);
  P = before.P;
  A = before.A;
  for (int64_t k = 0; k < before.N; ++k)
    for (int64_t f = 0; f < before.L; ++f) {
      const cplx x = before.X[f + k * before.M];
      const double m = std::sqrt(ref.norm2_at(x, f, out + k * before.L, before.L)) * r;
      double p = (2.0 * m) * m;
      if (f == 0) p = 0.5 * p;
      P[f + k * before.L] = p;
      A[f + k * before.L] = ref.avg(A[f + k * before.L], p, a);
    }
}

// Odd and even M, L = 1, L = floor(M/2)+1 and L = M (the mirrored half
// doubled too), special values in the block, and thread counts 1, 2, 7 and
// more than the channel count: every result as the reference has it, the
// block spectra untouched bit for bit (-0.0 and NaN payloads included).
class Compute : public EachBuild {};
SORVEL_TEST_EACH_BUILD(Compute);

TEST_P(Compute, TheBuildsArithmeticOnEveryThreadCount) {
  const auto b = routines(build());
  const Ref ref{b.fused, b.avx512};
  struct Case {
    int64_t M, N, L;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {7, 3, 4}, {8, 4, 5}, {8, 2, 8}, {33, 5, 1}, {1024, 9, 513}};
  std::mt19937 g(23);
  const double nan_payload = std::bit_cast<double>(0x7ff8000000000123ull);
  for (const Case& c : cases) {
    Call start(c.M, c.N, c.L, g);
    start.X[0] = {-0.0, -0.0};
    if (c.N > 1) start.X[c.M] = {std::numeric_limits<double>::infinity(), 1.0};
    if (c.N > 2) start.X[2 * c.M + c.L - 1] = {nan_payload, -0.0};
    const double a = 0.375;
    for (int threads : {1, 2, 7, int(c.N) + 3}) {
      ThreadCount tc(threads);
      Call k = start;
      k.run(b.fn, a);
      EXPECT_TRUE(same_array(k.X, start.X)) << "block spectra changed";
      std::vector<double> P, A;
      reference(start, a, ref, k.P.data(), P, A);
      for (size_t i = 0; i < P.size(); ++i) {
        ASSERT_TRUE(same_value(k.P[i], P[i]))
            << "M=" << c.M << " L=" << c.L << " i=" << i << " threads=" << threads << ": "
            << k.P[i] << " vs " << P[i];
        ASSERT_TRUE(same_value(k.A[i], A[i])) << "i=" << i;
      }
    }
  }
}

// Two calls with the same block, a = 1: the same power, and the average
// equal to it up to the rounding of A - (A - P), whatever it held before.
TEST_P(Compute, SameBlockTwiceWithWeightOne) {
  const auto b = routines(build());
  std::mt19937 g(4);
  Call k(16, 3, 9, g);
  k.run(b.fn, 1.0);
  const auto P1 = k.P;
  for (int64_t i = 0; i < k.L * k.N; ++i) k.A[i] = 7.0;
  k.run(b.fn, 1.0);
  EXPECT_EQ(k.P, P1);
  for (int64_t i = 0; i < k.L * k.N; ++i) EXPECT_NEAR(k.A[i], k.P[i], 1e-15 * 7.0);
}

// L = 0, N = 0 and M = 0 write nothing.
TEST_P(Compute, EmptyExtentsWriteNothing) {
  const auto b = routines(build());
  std::mt19937 g(6);
  for (const auto& [M, N, L] : {std::tuple<int64_t, int64_t, int64_t>{8, 3, 0}, {8, 0, 5}, {0, 2, 0}}) {
    Call k(M, N, L, g);
    const Call before = k;
    k.run(b.fn, 0.5);
    EXPECT_EQ(k.A, before.A);
    EXPECT_EQ(k.P.size(), before.P.size());
    for (size_t i = 0; i < k.P.size(); ++i) EXPECT_TRUE(same_value(k.P[i], before.P[i]));
    EXPECT_TRUE(same_array(k.X, before.X)) << "block spectra changed";
  }
}

}  // namespace
