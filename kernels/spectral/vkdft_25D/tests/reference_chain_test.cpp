// vkdft_25D's routine in every build, against a scalar reference written in
// the arithmetic each build must use; a build this processor cannot execute
// is reported skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "reference_chain.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_reference.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;
using Ref = RefArith;

using DftFn = decltype(&sorvel::sse2::DFT);

struct Fns {
  DftFn dft;
};

BuildWith<Fns> routines(Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::DFT}, {&sorvel::avx2::DFT}, {&sorvel::avx512::DFT});
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vkdft_25D, sorvel::Scheme::four, &sorvel::sse2::DFT,
                     &sorvel::avx2::DFT, &sorvel::avx512::DFT);
}

constexpr double kUntouched = -7.0;

// The caller's arrays of one call, filled with values that show what changed.
struct Call {
  int64_t M, N, L;
  std::vector<double> x, A1, P, G, coh;
  std::vector<cplx> X, S, C1, H;
  Call(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
    std::normal_distribution<double> d;
    x.resize(M * N);
    for (double& v : x) v = d(g);
    X.assign(M * N, {NAN, NAN});
    A1.resize(L * N);
    for (double& v : A1) v = std::abs(d(g));
    P.assign(L * N, NAN);
    G.resize(M * N);
    for (double& v : G) v = std::abs(d(g));
    S.resize(M * N);
    for (cplx& v : S) v = {d(g), d(g)};
    C1.assign(L * N, {NAN, NAN});
    H.assign(L * N, {kUntouched, kUntouched});
    coh.assign(L * N, kUntouched);
  }
  void run(DftFn fn, double a, uint8_t type, int32_t r, bool frf) {
    fn(x.data(), X.data(), A1.data(), P.data(), G.data(), S.data(), C1.data(), H.data(),
       coh.data(), type, a, M, N, L, r, frf);
  }
};

// Every step of one call, checked against the reference computed from the
// block spectra the call wrote: the steps after the transform in the build's
// arithmetic, the mirror bit for bit.
class Chain : public EachBuild {};
SORVEL_TEST_EACH_BUILD(Chain);

TEST_P(Chain, EveryStepInTheBuildsArithmetic) {
  const auto b = routines(build());
  const Ref ref{b.fused, b.avx512};
  std::mt19937 g(3);
  struct Case {
    int64_t M, N, L;
    int32_t r;
  } cases[] = {{1, 1, 1, 1},  {2, 2, 2, 2},   {3, 2, 2, 1},  {5, 3, 3, 3},
               {8, 3, 5, 2},  {16, 4, 9, 1},  {33, 5, 33, 4}, {64, 6, 1, 6},
               {31, 9, 16, 5}, {400, 3, 201, 2}, {402, 3, 361, 3}};
  for (const Case& c : cases) {
    for (uint8_t type = 0; type <= 5; ++type) {
      SCOPED_TRACE(::testing::Message() << "M=" << c.M << " N=" << c.N << " L=" << c.L
                                        << " r=" << c.r << " type=" << int(type));
      Call k(c.M, c.N, c.L, g);
      const Call before = k;
      const double a = 0.375;
      k.run(b.dft, a, type, c.r, true);
      const int64_t M = c.M, N = c.N, L = c.L, r = c.r - 1;
      for (int64_t ch = 0; ch < N; ++ch) {
        const cplx* X = k.X.data() + ch * M;
        // The upper half is the conjugate of the lower half, -0.0 included.
        for (int64_t j = 1; j <= (M - 1) / 2; ++j) {
          ASSERT_TRUE(same_bits(X[M - j].re, X[j].re));
          ASSERT_TRUE(same_bits(X[M - j].im, -X[j].im)) << "line " << M - j + 1;
        }
        for (int64_t f = 0; f < M; ++f) {
          const double n2 = ref.norm2_at(X[f], f, &k.G[ch * M], M);
          const double want = ref.auto_avg(before.G[f + ch * M], n2, a);
          ASSERT_TRUE(same_value(k.G[f + ch * M], want)) << "autoSpectraAvg line " << f + 1;

          const cplx q = ref.cross(k.X[f + r * M], X[f]);
          const cplx s0 = before.S[f + ch * M];
          ASSERT_TRUE(agrees(k.S[f + ch * M], {ref.avg(s0.re, q.re, a), ref.avg(s0.im, q.im, a)},
                             true))
              << "crossSpectraAvg line " << f + 1 << " channel " << ch + 1;
        }
        for (int64_t f = 0; f < L; ++f) {
          const double m = std::sqrt(ref.norm2_at(X[f], f, &k.P[ch * L], L));
          const double p = f == 0 ? 0.5 * (2.0 * m * m) : 2.0 * m * m;
          ASSERT_TRUE(same_value(k.P[f + ch * L], p)) << "powerSpectra line " << f + 1;
          ASSERT_TRUE(agrees(k.A1[f + ch * L], ref.avg(before.A1[f + ch * L], k.P[f + ch * L], a),
                             true))
              << "powerSpectraAvg line " << f + 1;
          ASSERT_TRUE(same_value(k.C1[f + ch * L], Ref::one_sided(k.S[f + ch * M], f)))
              << "crossSpectraOneSided line " << f + 1;
        }
      }
      for (int64_t ch = 0; ch < N; ++ch) {
        for (int64_t f = 0; f < L; ++f) {
          const size_t i = f + ch * L;
          const cplx c = k.C1[i];
          const double Ar = k.A1[f + r * L], Ak = k.A1[i];
          const double n2 = ref.norm2_at(c, f, &k.coh[ch * L], L);
          ASSERT_TRUE(same_value(k.coh[i], n2 / (Ar * Ak)))
              << "coherence line " << f + 1 << " channel " << ch + 1;
          const cplx h1 = Ref::h1(c, Ar);
          const cplx h2 = ref.quot({Ak, 0.0}, {c.re, -c.im});
          cplx want = {kUntouched, kUntouched};
          if (type == 1) want = h1;
          if (type == 2) want = h2;
          // This kernel halves each estimate before the sum.
          if (type == 3) want = {h2.re / 2 + h1.re / 2, h2.im / 2 + h1.im / 2};
          ASSERT_TRUE(agrees(k.H[i], want, true))
              << "frfResult line " << f + 1 << " channel " << ch + 1;
        }
      }
    }
  }
}

// Without the optional step the optional arrays are never touched: they may
// be null, and the estimator type is not looked at.
TEST_P(Chain, WithoutTheOptionalStep) {
  const auto b = routines(build());
  std::mt19937 g(9);
  Call k(8, 3, 5, g);
  std::fill(k.A1.begin(), k.A1.end(), 0.0);
  b.dft(k.x.data(), k.X.data(), k.A1.data(), k.P.data(), k.G.data(), k.S.data(), k.C1.data(),
        nullptr, nullptr, 1, 1.0, k.M, k.N, k.L, 2, false);
  EXPECT_TRUE(same_array(k.A1, k.P)) << "a = 1 on zeros gives exactly the new power";
}

// No result depends on the number of threads, bit for bit.
TEST_P(Chain, ThreadCountDoesNotChangeResults) {
  const auto b = routines(build());
  std::mt19937 g(21);
  for (uint8_t type : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
    const Call start(64, 9, 33, g);
    expect_same_bits_for_thread_counts(
        start, {1, 2, 7, 12}, [&](Call& k) { k.run(b.dft, 0.5, type, 4, true); }, &Call::C1,
        &Call::H, &Call::coh);
  }
}

// Arrays with no lines or no channels: nothing is written outside the
// caller's arrays.  Each one-sided array sits in a guarded buffer.
TEST_P(Chain, EmptyExtentsWriteNothingOutside) {
  const auto b = routines(build());
  constexpr int64_t kGuard = 16;
  struct Case {
    int64_t M, N, L;
  } cases[] = {{8, 0, 5}, {8, 2, 0}, {0, 2, 0}, {0, 0, 0}, {1, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "M=" << c.M << " N=" << c.N << " L=" << c.L);
    auto reals = [](int64_t n) { return std::vector<double>(n + kGuard, 5.0); };
    auto cplxs = [](int64_t n) { return std::vector<cplx>(n + kGuard, {5.0, 5.0}); };
    const int64_t MN = c.M * c.N, LN = c.L * c.N;
    std::vector<double> x(MN + kGuard, 1.0), A1 = reals(LN), P = reals(LN), G = reals(MN),
                                             coh = reals(LN);
    std::vector<cplx> X = cplxs(MN), S = cplxs(MN), C1 = cplxs(LN), H = cplxs(LN);
    b.dft(x.data(), X.data(), A1.data(), P.data(), G.data(), S.data(), C1.data(), H.data(),
          coh.data(), 3, 0.5, c.M, c.N, c.L, 1, true);
    for (int64_t i = LN; i < LN + kGuard; ++i) {
      ASSERT_EQ(A1[i], 5.0);
      ASSERT_EQ(P[i], 5.0);
      ASSERT_EQ(coh[i], 5.0);
      ASSERT_EQ(C1[i].re, 5.0);
      ASSERT_EQ(H[i].re, 5.0);
    }
    for (int64_t i = MN; i < MN + kGuard; ++i) {
      ASSERT_EQ(G[i], 5.0);
      ASSERT_EQ(X[i].re, 5.0);
      ASSERT_EQ(S[i].re, 5.0);
    }
    if (c.L == 0 && MN > 0) {
      EXPECT_NE(G[0], 5.0) << "the two-sided averages still move";
      EXPECT_NE(S[0].re, 5.0);
    }
  }
}

}  // namespace
