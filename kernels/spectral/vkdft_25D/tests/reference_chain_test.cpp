// vkdft_25D's routine in every build this processor runs, against a scalar
// reference written in the arithmetic each build must use.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "reference_chain.hpp"
#include "sorvel_test_builds.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;

using DftFn = decltype(&sorvel::sse2::DFT);

struct BuildFn {
  Build build;
  DftFn dft;
  bool fused;
  bool avx512;
};

std::vector<BuildFn> builds() {
  const BuildFn all[] = {
      {Build::sse2, &sorvel::sse2::DFT, false, false},
      {Build::avx2, &sorvel::avx2::DFT, true, false},
      {Build::avx512, &sorvel::avx512::DFT, true, true},
  };
  std::vector<BuildFn> out;
  for (const auto& b : all)
    if (sorvel::testing::can_run(b.build)) out.push_back(b);
  return out;
}

// Reference arithmetic: the plain forms, or the fused forms of the AVX builds.
struct Ref {
  bool fused;
  double avg(double y, double x, double a) const {
    const double d = y - x;
    return fused ? std::fma(-a, d, y) : y - a * d;
  }
  // conj(u) v
  cplx cross(cplx u, cplx v) const {
    if (fused) return {std::fma(u.re, v.re, u.im * v.im), std::fma(-u.im, v.re, u.re * v.im)};
    return {u.re * v.re + u.im * v.im, u.re * v.im - u.im * v.re};
  }
  // n conj(d) / |d|^2
  cplx quot(cplx n, cplx d) const {
    const double q = d.re * d.re + d.im * d.im;
    if (fused)
      return {std::fma(n.re, d.re, n.im * d.im) / q, std::fma(n.im, d.re, -(n.re * d.im)) / q};
    return {(n.re * d.re + n.im * d.im) / q, (n.im * d.re - n.re * d.im) / q};
  }
};

bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Exact in the SSE2 and AVX2 builds; the AVX-512 build fuses the sums of
// squares in its vector loops, so its values may move in the last bits.
::testing::AssertionResult agrees(double got, double want, bool exact) {
  if (exact ? same_bits(got, want)
            : (got == want || std::abs(got - want) <= 1e-14 * std::abs(want) ||
               (std::isnan(got) && std::isnan(want))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs " << want;
}
::testing::AssertionResult agrees(cplx got, cplx want, bool exact) {
  auto re = agrees(got.re, want.re, exact);
  if (!re) return re << " (real part)";
  auto im = agrees(got.im, want.im, exact);
  if (!im) return im << " (imaginary part)";
  return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult same(const std::vector<T>& a, const std::vector<T>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    auto r = agrees(a[i], b[i], true);
    if (!r) return r << " at element " << i;
  }
  return ::testing::AssertionSuccess();
}

class ThreadCount {
 public:
  explicit ThreadCount(int n) : old_(omp_get_max_threads()) { omp_set_num_threads(n); }
  ~ThreadCount() { omp_set_num_threads(old_); }

 private:
  int old_;
};

constexpr double kUntouched = -7.0;

// The caller's arrays of one call, filled with values that show what changed.
struct Chain {
  int64_t M, N, L;
  std::vector<double> x, A1, P, G, coh;
  std::vector<cplx> X, S, C1, H;
  Chain(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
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
TEST(Chain, EveryStepInTheBuildsArithmetic) {
  std::mt19937 g(3);
  struct Case {
    int64_t M, N, L;
    int32_t r;
  } cases[] = {{1, 1, 1, 1},  {2, 2, 2, 2},   {3, 2, 2, 1},  {5, 3, 3, 3},
               {8, 3, 5, 2},  {16, 4, 9, 1},  {33, 5, 33, 4}, {64, 6, 1, 6},
               {31, 9, 16, 5}, {400, 3, 201, 2}};
  for (const auto& b : builds()) {
    const Ref ref{b.fused};
    const bool exact = !b.avx512;
    for (const Case& c : cases) {
      for (uint8_t type = 0; type <= 5; ++type) {
        SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " M=" << c.M
                                          << " N=" << c.N << " L=" << c.L << " r=" << c.r
                                          << " type=" << int(type));
        Chain k(c.M, c.N, c.L, g);
        const Chain before = k;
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
            const double n2 = X[f].re * X[f].re + X[f].im * X[f].im;
            const double s = std::sqrt(n2);
            const double g0 = before.G[f + ch * M];
            const double want = b.fused ? std::fma(-a, std::fma(-s, s, g0), g0) : ref.avg(g0, n2, a);
            ASSERT_TRUE(agrees(k.G[f + ch * M], want, exact)) << "autoSpectraAvg line " << f + 1;

            const cplx q = ref.cross(k.X[f + r * M], X[f]);
            const cplx s0 = before.S[f + ch * M];
            ASSERT_TRUE(agrees(k.S[f + ch * M], {ref.avg(s0.re, q.re, a), ref.avg(s0.im, q.im, a)},
                               true))
                << "crossSpectraAvg line " << f + 1 << " channel " << ch + 1;
          }
          for (int64_t f = 0; f < L; ++f) {
            const double m = std::sqrt(X[f].re * X[f].re + X[f].im * X[f].im);
            const double p = f == 0 ? 0.5 * (2.0 * m * m) : 2.0 * m * m;
            ASSERT_TRUE(agrees(k.P[f + ch * L], p, exact)) << "powerSpectra line " << f + 1;
            ASSERT_TRUE(agrees(k.A1[f + ch * L], ref.avg(before.A1[f + ch * L], k.P[f + ch * L], a),
                               true))
                << "powerSpectraAvg line " << f + 1;
            const cplx s = k.S[f + ch * M];
            const double two = f == 0 ? 1.0 : 2.0;
            ASSERT_TRUE(agrees(k.C1[f + ch * L], {two * s.re, two * s.im}, true))
                << "crossSpectraOneSided line " << f + 1;
          }
        }
        for (int64_t ch = 0; ch < N; ++ch) {
          for (int64_t f = 0; f < L; ++f) {
            const size_t i = f + ch * L;
            const cplx c = k.C1[i];
            const double Ar = k.A1[f + r * L], Ak = k.A1[i];
            ASSERT_TRUE(agrees(k.coh[i], (c.re * c.re + c.im * c.im) / (Ar * Ak), exact))
                << "coherence line " << f + 1 << " channel " << ch + 1;
            const cplx h1 = {c.re / Ar, c.im / Ar};
            const cplx h2 = ref.quot({Ak, 0.0}, {c.re, -c.im});
            cplx want = {kUntouched, kUntouched};
            if (type == 1) want = h1;
            if (type == 2) want = h2;
            if (type == 3) want = {h2.re / 2 + h1.re / 2, h2.im / 2 + h1.im / 2};
            ASSERT_TRUE(agrees(k.H[i], want, true))
                << "frfResult line " << f + 1 << " channel " << ch + 1;
          }
        }
      }
    }
  }
}

// Without the optional step the optional arrays are never touched: they may
// be null, and the estimator type is not looked at.
TEST(Chain, WithoutTheOptionalStep) {
  std::mt19937 g(9);
  for (const auto& b : builds()) {
    Chain k(8, 3, 5, g);
    std::fill(k.A1.begin(), k.A1.end(), 0.0);
    b.dft(k.x.data(), k.X.data(), k.A1.data(), k.P.data(), k.G.data(), k.S.data(), k.C1.data(),
          nullptr, nullptr, 1, 1.0, k.M, k.N, k.L, 2, false);
    EXPECT_TRUE(same(k.A1, k.P)) << "a = 1 on zeros gives exactly the new power";
  }
}

// No result depends on the number of threads, bit for bit.
TEST(Chain, ThreadCountDoesNotChangeResults) {
  std::mt19937 g(21);
  for (const auto& b : builds()) {
    for (uint8_t type : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
      const Chain start(64, 9, 33, g);
      std::vector<Chain> runs;
      for (int threads : {1, 2, 7, 12}) {
        ThreadCount tc(threads);
        Chain k = start;
        k.run(b.dft, 0.5, type, 4, true);
        runs.push_back(k);
      }
      for (size_t i = 1; i < runs.size(); ++i) {
        EXPECT_TRUE(same(runs[i].C1, runs[0].C1));
        EXPECT_TRUE(same(runs[i].H, runs[0].H));
        EXPECT_TRUE(same(runs[i].coh, runs[0].coh));
      }
    }
  }
}

// Arrays with no lines or no channels: nothing is written outside the
// caller's arrays.  Each one-sided array sits in a guarded buffer.
TEST(Chain, EmptyExtentsWriteNothingOutside) {
  constexpr int64_t kGuard = 16;
  struct Case {
    int64_t M, N, L;
  } cases[] = {{8, 0, 5}, {8, 2, 0}, {0, 2, 0}, {0, 0, 0}, {1, 3, 0}};
  for (const auto& b : builds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " M=" << c.M << " N="
                                        << c.N << " L=" << c.L);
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
}

}  // namespace
