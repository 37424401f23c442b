// vkdft_3D's routine in every build, against a scalar reference written in
// the arithmetic each build must use; a build this processor cannot execute
// is reported skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dft_chain.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_random.hpp"
#include "sorvel_test_reference.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;
using Ref = RefArith;

using DftFn = decltype(&sorvel::sse2::DFT);
using CrossFn = decltype(&sorvel::sse2::cross_spectral_average);

struct Fns {
  DftFn dft;
  CrossFn cross;
};

BuildWith<Fns> routines(Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::DFT, &sorvel::sse2::cross_spectral_average},
                         {&sorvel::avx2::DFT, &sorvel::avx2::cross_spectral_average},
                         {&sorvel::avx512::DFT, &sorvel::avx512::cross_spectral_average});
}

Ref arithmetic(const BuildWith<Fns>& b) { return Ref{b.fused, b.avx512}; }

constexpr double kInf = std::numeric_limits<double>::infinity();

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vkdft_3D, sorvel::Scheme::four, &sorvel::sse2::DFT,
                     &sorvel::avx2::DFT, &sorvel::avx512::DFT);
}

class CrossSpectralAverage : public EachBuild {};
SORVEL_TEST_EACH_BUILD(CrossSpectralAverage);

// The cross-spectral average over every tile remainder, column alignment and
// thread count equals a plain triple loop in the build's arithmetic.
TEST_P(CrossSpectralAverage, MatchesPlainTripleLoop) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(11);
  for (int64_t N : {1, 2, 31, 32, 33, 64, 65}) {
    for (int64_t M : {1, 4, 31, 32, 33}) {
      const auto X = random_complex(M * N, g);
      const auto S0 = random_complex(M * N * N, g);
      const double w = 0.375;
      std::vector<cplx> expect = S0;
      for (int64_t bb = 0; bb < N; ++bb)
        for (int64_t a = 0; a < N; ++a)
          for (int64_t f = 0; f < M; ++f) {
            cplx& s = expect[f + a * M + bb * M * N];
            const cplx p = ref.cross(X[f + a * M], X[f + bb * M]);
            s = {ref.avg(s.re, p.re, w), ref.avg(s.im, p.im, w)};
          }
      for (int offset : {0, 1}) {  // 32-byte and 16-byte aligned columns
        for (int threads : {1, 2, 7, int(N) + 3}) {
          ThreadCount tc(threads);
          std::vector<cplx> buf(M * N * N + 2);
          cplx* S = buf.data() + offset;
          std::memcpy(S, S0.data(), S0.size() * sizeof(cplx));
          b.cross(X.data(), S, M, N, w);
          EXPECT_TRUE(same_array(S, expect.data(), expect.size()))
              << "N=" << N << " M=" << M << " offset=" << offset << " threads=" << threads;
        }
      }
    }
  }
}

TEST_P(CrossSpectralAverage, WeightsZeroAndOne) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(5);
  const int64_t M = 33, N = 3;
  const auto X = random_complex(M * N, g);
  const auto S0 = random_complex(M * N * N, g);
  std::vector<cplx> S = S0;
  b.cross(X.data(), S.data(), M, N, 0.0);
  EXPECT_TRUE(same_array(S, S0)) << "w = 0 keeps every element";

  std::vector<cplx> Z(M * N * N, {0.0, 0.0});
  b.cross(X.data(), Z.data(), M, N, 1.0);
  for (int64_t bb = 0; bb < N; ++bb)
    for (int64_t a = 0; a < N; ++a)
      for (int64_t f = 0; f < M; ++f) {
        const cplx p = ref.cross(X[f + a * M], X[f + bb * M]);
        const cplx s = Z[f + a * M + bb * M * N];
        ASSERT_TRUE(same_bits(s, p)) << "w = 1 on zeros gives p";
        if (a == bb && !b.fused) {
          ASSERT_EQ(s.im, 0.0) << "plain diagonal is real";
        }
      }
}

// The arrays of one call, filled with values that show every write.
struct Call {
  int64_t M, N, L;
  std::vector<double> x, P1, P, G, coh;
  std::vector<cplx> X, S, C, H;
  Call(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
    std::normal_distribution<double> d;
    x.resize(M * N);
    for (double& v : x) v = d(g);
    X.assign(M * N, {NAN, NAN});
    P1.resize(L * N);
    for (double& v : P1) v = std::abs(d(g));
    P.assign(L * N, NAN);
    G.resize(M * N);
    for (double& v : G) v = std::abs(d(g));
    S = random_complex(M * N * N, g);
    C.assign(L * N * N, {NAN, NAN});
    H.assign(L * N * N, {-7.0, -7.0});
    coh.assign(L * N * N, -7.0);
  }
  void run(DftFn fn, double a, uint8_t type, const int32_t* ref, bool frf) {
    fn(x.data(), X.data(), P1.data(), P.data(), G.data(), S.data(), C.data(), H.data(), coh.data(),
       &type, a, M, N, L, ref, frf);
  }
};

// Steps 2 to 6 of one call against the reference computed from the block
// spectra the call wrote and the averages as they were before it.
void expect_averages(const Ref& ref, const Call& before, const Call& k, double a) {
  const int64_t M = k.M, N = k.N, L = k.L;
  for (int64_t ch = 0; ch < N; ++ch) {
    for (int64_t f = 0; f < M; ++f) {
      const double n2 = ref.norm2_at(k.X[f + ch * M], f, &k.G[ch * M], M);
      const double want = ref.auto_avg(before.G[f + ch * M], n2, a);
      ASSERT_TRUE(same_value(k.G[f + ch * M], want)) << "autoSpectraAvg " << f << "," << ch;
    }
    for (int64_t f = 0; f < L; ++f) {
      const double s = std::sqrt(ref.norm2_at(k.X[f + ch * M], f, &k.P[ch * L], L));
      double p = (2.0 * s) * s;
      if (f == 0) p = 0.5 * p;
      ASSERT_TRUE(same_value(k.P[f + ch * L], p)) << "powerSpectra " << f << "," << ch;
      ASSERT_TRUE(same_value(k.P1[f + ch * L], ref.avg(before.P1[f + ch * L], p, a)))
          << "powerSpectraAvg " << f << "," << ch;
    }
  }
  for (int64_t bb = 0; bb < N; ++bb)
    for (int64_t aa = 0; aa < N; ++aa)
      for (int64_t f = 0; f < M; ++f) {
        const cplx s0 = before.S[f + aa * M + bb * M * N];
        const cplx p = ref.cross(k.X[f + aa * M], k.X[f + bb * M]);
        const cplx s = k.S[f + aa * M + bb * M * N];
        ASSERT_TRUE(same_value(s, cplx{ref.avg(s0.re, p.re, a), ref.avg(s0.im, p.im, a)}))
            << "crossSpectraAvg " << f << "," << aa << "," << bb;
        if (f < L) {
          ASSERT_TRUE(same_value(k.C[f + aa * L + bb * L * N], Ref::one_sided(s, f)))
              << "crossSpectraOneSided " << f << "," << aa << "," << bb;
        }
      }
}

class Chain : public EachBuild {};
SORVEL_TEST_EACH_BUILD(Chain);

TEST_P(Chain, EveryStepInTheBuildsArithmetic) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(3);
  // L = 1 and L = M, odd and even M, channel counts around the tiles, and
  // one-sided columns of 359 lines or more, which the AVX-512 build starts
  // on a 32-byte boundary.
  struct Case {
    int64_t M, N, L;
  } cases[] = {{1, 1, 1}, {4, 2, 3}, {16, 3, 9}, {33, 5, 33}, {64, 4, 1}, {31, 33, 16},
               {402, 3, 361}};
  for (const Case& c : cases) {
    for (uint8_t type = 0; type <= 5; ++type) {
      SCOPED_TRACE(testing::Message() << "M=" << c.M << " N=" << c.N << " L=" << c.L
                                      << " type=" << int(type));
      Call k(c.M, c.N, c.L, g);
      const Call before = k;
      const int32_t r[2] = {int32_t(1 + c.N / 2), int32_t(c.N)};
      const double a = 0.25;
      k.run(b.dft, a, type, r, true);
      expect_averages(ref, before, k, a);
      // Coherence and the estimate, only in the slice (:, r1, :).
      const int64_t N = c.N, L = c.L;
      const int64_t r1 = r[0] - 1, r2 = r[1] - 1;
      auto Cf = [&](int64_t f, int64_t aa, int64_t bb) { return k.C[f + aa * L + bb * L * N]; };
      for (int64_t bb = 0; bb < N; ++bb)
        for (int64_t aa = 0; aa < N; ++aa)
          for (int64_t f = 0; f < L; ++f) {
            const size_t i = f + aa * L + bb * L * N;
            if (aa != r1) {
              ASSERT_EQ(k.coh[i], -7.0);
              ASSERT_EQ(k.H[i].re, -7.0);
              continue;
            }
            const cplx c1 = Cf(f, r1, bb);
            const double A1 = k.P1[f + r1 * L], Ab = k.P1[f + bb * L];
            const double n2 = ref.norm2_at(c1, f, &k.coh[r1 * L + bb * L * N], L);
            ASSERT_TRUE(same_bits(k.coh[i], n2 / (Ab * A1))) << "coherence f=" << f << " b=" << bb;
            const cplx h1 = Ref::h1(c1, A1);
            const cplx h2 = ref.quot({Ab, 0.0}, Cf(f, bb, r1));
            cplx want = {-7.0, -7.0};
            if (type == 1) want = h1;
            if (type == 2) want = h2;
            // This kernel halves each estimate before the sum.
            if (type == 3) want = {h1.re / 2.0 + h2.re / 2.0, h1.im / 2.0 + h2.im / 2.0};
            if (type == 4) want = ref.quot(Cf(f, r2, bb), Cf(f, r2, r1));
            ASSERT_TRUE(same_bits(k.H[i], want)) << "estimator f=" << f << " b=" << bb;
          }
    }
  }
}

// With doFrf false the optional arrays are never touched (they may be null).
TEST_P(Chain, WithoutTheOptionalStep) {
  const auto b = routines(build());
  std::mt19937 g(9);
  Call k(8, 3, 5, g);
  std::fill(k.P1.begin(), k.P1.end(), 0.0);  // a = 1 on zeros gives exactly the new value
  const double a = 1.0;
  b.dft(k.x.data(), k.X.data(), k.P1.data(), k.P.data(), k.G.data(), k.S.data(), k.C.data(),
        nullptr, nullptr, nullptr, a, k.M, k.N, k.L, nullptr, false);
  for (int64_t i = 0; i < k.L * k.N; ++i) EXPECT_TRUE(same_bits(k.P[i], k.P1[i]));
}

// a = 1 on averages that are not zero evaluates Y - (Y - new), not a copy of
// the new value: 1e20 gives 0, since 1e20 - new rounds to 1e20; an infinite
// or NaN element turns NaN, and so does an infinite element meeting an
// infinite new term (Inf - Inf), while a finite one takes the infinity.
TEST_P(Chain, WeightOneOnAveragesThatAreNotZero) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(14);
  const int64_t M = 8, N = 2, L = 5;
  Call k(M, N, L, g);
  std::fill(k.P1.begin(), k.P1.end(), 1e20);
  std::fill(k.G.begin(), k.G.end(), 1e20);
  std::fill(k.S.begin(), k.S.end(), cplx{1e20, -1e20});
  k.P1[1] = kInf;
  k.P1[2] = NAN;
  k.G[2] = -kInf;
  k.G[3] = NAN;
  k.S[1] = {kInf, 0.5};
  k.S[2] = {0.5, NAN};
  // Channel 2 a constant 1e200: its DC line's squared modulus overflows, so
  // the new terms of that line are infinite.
  for (int64_t f = 0; f < M; ++f) k.x[f + M] = 1e200;
  k.G[M] = kInf;  // Inf - (Inf - Inf)
  k.P1[L] = 3.0;  // 3 - (3 - Inf)
  const Call before = k;
  k.run(b.dft, 1.0, 0, nullptr, false);
  expect_averages(ref, before, k, 1.0);

  EXPECT_TRUE(std::isinf(k.P[L])) << "the new term of the DC line of channel 2";
  EXPECT_TRUE(std::isnan(k.G[M])) << "Inf - (Inf - Inf)";
  EXPECT_TRUE(same_bits(k.P1[L], kInf)) << "3 - (3 - Inf)";
  for (int64_t i : {1, 2}) EXPECT_TRUE(std::isnan(k.P1[i])) << "powerSpectraAvg " << i;
  for (int64_t i : {2, 3}) EXPECT_TRUE(std::isnan(k.G[i])) << "autoSpectraAvg " << i;
  EXPECT_TRUE(std::isnan(k.S[1].re) && std::isnan(k.S[2].im));
  // Lines that held 1e20 hold 0 now, although the new terms are not 0.
  for (int64_t i : {0, 3, 4}) EXPECT_TRUE(same_bits(k.P1[i], 0.0)) << "powerSpectraAvg " << i;
  for (int64_t i : {0, 1, 4, 5, 6, 7}) EXPECT_TRUE(same_bits(k.G[i], 0.0)) << "autoSpectraAvg " << i;
  for (int64_t i : {0, 3, 4, 5, 6, 7}) {
    EXPECT_TRUE(same_bits(k.S[i], cplx{0.0, 0.0})) << "crossSpectraAvg " << i;
    EXPECT_NE(Ref::norm2(ref.cross(k.X[i], k.X[i])), 0.0) << "a new term that is not zero";
  }
}

// Line 1 of a one-sided array is doubled and then halved: where doubling
// overflows it stays infinite, where a copy of the two-sided value would not.
TEST_P(Chain, LineOneWhereDoublingOverflows) {
  const auto b = routines(build());
  std::mt19937 g(15);
  const int64_t M = 8, N = 2, L = 4;
  Call k(M, N, L, g);
  for (int64_t f = 0; f < M; ++f) k.x[f] = 1e154;  // |X(1, 1)|^2 = 1e308, twice that overflows
  for (int64_t col = 0; col < N * N; ++col) {
    k.S[col * M] = {1.5e308, -1.5e308};
    k.S[col * M + 1] = {0.75e308, 0.5};
  }
  k.run(b.dft, 0.0, 0, nullptr, false);  // a = 0: the averages keep their values
  EXPECT_TRUE(same_bits(k.P[0], kInf)) << "powerSpectra line 1 of channel 1";
  EXPECT_TRUE(std::isfinite(Ref::norm2(k.X[0])));
  for (int64_t col = 0; col < N * N; ++col) {
    ASSERT_TRUE(same_bits(k.S[col * M], cplx{1.5e308, -1.5e308}));
    EXPECT_TRUE(same_bits(k.C[col * L], cplx{kInf, -kInf})) << "column " << col;
    EXPECT_TRUE(same_bits(k.C[col * L + 1], cplx{1.5e308, 1.0})) << "column " << col;
  }
}

// H3 halves H1 and H2 before the sum: where H1 + H2 exceeds the double range
// the result stays finite in every build, where (H1 + H2) 0.5 would overflow.
TEST_P(Chain, H3HalvesBeforeTheSum) {
  const auto b = routines(build());
  std::mt19937 g(2);
  const int64_t M = 32, N = 2, L = 16;
  const double big = 1.2e308;
  Call k(M, N, L, g);
  // a = 0 keeps the averages: powerSpectraAvg as set, crossSpectraOneSided
  // twice crossSpectraAvg on lines 2 ... L.
  for (int64_t f = 0; f < L; ++f) {
    k.P1[f] = 1.0;      // channel 1
    k.P1[L + f] = big;  // channel 2
  }
  for (int64_t f = 0; f < M; ++f) {
    k.S[f + 0 * M + 1 * M * N] = {big / 2, 0.0};  // (f, 1, 2): H1(f, 1, 2) = big
    k.S[f + 1 * M + 0 * M * N] = {0.5, 0.0};      // (f, 2, 1): H2(f, 1, 2) = big / 1
  }
  const int32_t r[1] = {1};
  k.run(b.dft, 0.0, 3, r, true);
  for (int64_t f = 1; f < L; ++f) {
    const cplx h = k.H[f + 0 * L + 1 * L * N];  // (f, r1 = 1, b = 2)
    EXPECT_TRUE(same_bits(h, cplx{big, 0.0})) << "line " << f << ": " << h.re;
  }
}

// No result depends on the number of threads, bit for bit.
TEST_P(Chain, ThreadCountDoesNotChangeResults) {
  const auto b = routines(build());
  std::mt19937 g(21);
  for (uint8_t type : {uint8_t(3), uint8_t(4)}) {
    const Call start(64, 9, 40, g);
    const int32_t r[2] = {4, 2};
    expect_same_bits_for_thread_counts(
        start, {1, 2, 7, 12}, [&](Call& k) { k.run(b.dft, 0.5, type, r, true); }, &Call::S,
        &Call::C, &Call::H, &Call::coh);
  }
}

TEST_P(Chain, EmptyExtentsWriteNothing) {
  const auto b = routines(build());
  std::mt19937 g(8);
  // N = 0: nothing is read or written.
  b.dft(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        0.5, 8, 0, 4, nullptr, false);
  // L = 0: the one-sided arrays have no lines; the two-sided averages still move.
  Call k(8, 2, 0, g);
  const auto S0 = k.S;
  const uint8_t type = 3;
  const int32_t r[1] = {1};
  b.dft(k.x.data(), k.X.data(), nullptr, nullptr, k.G.data(), k.S.data(), nullptr, nullptr,
        nullptr, &type, 0.5, k.M, k.N, k.L, r, true);
  EXPECT_FALSE(same_array(k.S, S0));
  // M = 0 with no lines at all.
  b.dft(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        0.5, 0, 3, 0, nullptr, false);
}

// Plain-form promises of the SSE2 build: Hr on the diagonal is exactly 1 + 0i,
// and zero denominators give IEEE infinities and NaNs.
TEST(ChainInTheSse2Build, SpecialValues) {
  std::mt19937 g(4);
  Call k(16, 3, 9, g);
  const int32_t r[2] = {2, 3};
  k.run(&sorvel::sse2::DFT, 1.0, 4, r, true);
  const int64_t L = k.L, N = k.N;
  for (int64_t f = 0; f < L; ++f) {
    const cplx h = k.H[f + 1 * L + 1 * L * N];  // (f, r1, b = r1)
    EXPECT_EQ(h.re, 1.0);
    EXPECT_EQ(h.im, 0.0);
  }
  // A silent reference channel: H1 is infinite or NaN, coherence NaN or infinite.
  Call z(8, 2, 5, g);
  for (int64_t f = 0; f < z.M; ++f) z.x[f] = 0.0;
  std::fill(z.P1.begin(), z.P1.end(), 0.0);
  std::fill(z.S.begin(), z.S.end(), cplx{0.0, 0.0});
  const int32_t r1[1] = {1};
  z.run(&sorvel::sse2::DFT, 1.0, 1, r1, true);
  for (int64_t f = 0; f < z.L; ++f) {
    EXPECT_TRUE(std::isnan(z.coh[f])) << "0/0 on the diagonal";
    EXPECT_TRUE(std::isnan(z.H[f].re));
    EXPECT_TRUE(std::isnan(z.coh[f + z.L * z.N]) || std::isinf(z.coh[f + z.L * z.N]));
  }
}

}  // namespace
