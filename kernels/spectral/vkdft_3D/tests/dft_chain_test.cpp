// vkdft_3D's routine in every build this processor runs, against a scalar
// reference written in the arithmetic each build must use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

std::vector<BuildWith<Fns>> builds() {
  return builds_with<Fns>({&sorvel::sse2::DFT, &sorvel::sse2::cross_spectral_average},
                          {&sorvel::avx2::DFT, &sorvel::avx2::cross_spectral_average},
                          {&sorvel::avx512::DFT, &sorvel::avx512::cross_spectral_average});
}

// The cross-spectral average over every tile remainder, column alignment and
// thread count equals a plain triple loop in the build's arithmetic.
TEST(CrossSpectralAverage, MatchesPlainTripleLoop) {
  std::mt19937 g(11);
  for (const auto& b : builds()) {
    const Ref ref{b.fused};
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
                << sorvel::build_name(b.build) << " N=" << N << " M=" << M << " offset=" << offset
                << " threads=" << threads;
          }
        }
      }
    }
  }
}

TEST(CrossSpectralAverage, WeightsZeroAndOne) {
  std::mt19937 g(5);
  for (const auto& b : builds()) {
    const int64_t M = 33, N = 3;
    const auto X = random_complex(M * N, g);
    const auto S0 = random_complex(M * N * N, g);
    std::vector<cplx> S = S0;
    b.cross(X.data(), S.data(), M, N, 0.0);
    EXPECT_TRUE(same_array(S, S0)) << "w = 0 keeps every element";

    std::vector<cplx> Z(M * N * N, {0.0, 0.0});
    b.cross(X.data(), Z.data(), M, N, 1.0);
    const Ref ref{b.fused};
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
}

// The whole chain for one call, checked step by step against the reference
// computed from the block spectra the call wrote.
struct Chain {
  int64_t M, N, L;
  std::vector<double> x, P1, P, G, coh;
  std::vector<cplx> X, S, C, H;
  Chain(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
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

TEST(Chain, EveryStepInTheBuildsArithmetic) {
  std::mt19937 g(3);
  struct Case {
    int64_t M, N, L;
  } cases[] = {{1, 1, 1}, {4, 2, 3}, {16, 3, 9}, {33, 5, 33}, {64, 4, 1}, {31, 33, 16}};
  for (const auto& b : builds()) {
    const Ref ref{b.fused};
    for (const Case& c : cases) {
      for (uint8_t type = 0; type <= 5; ++type) {
        Chain k(c.M, c.N, c.L, g);
        const Chain before = k;
        const int32_t r[2] = {int32_t(1 + c.N / 2), int32_t(c.N)};
        const double a = 0.25;
        k.run(b.dft, a, type, r, true);
        const int64_t M = c.M, N = c.N, L = c.L;
        for (int64_t ch = 0; ch < N; ++ch) {
          for (int64_t f = 0; f < M; ++f) {
            const double n2 = Ref::norm2(k.X[f + ch * M]);
            const double expect = ref.auto_avg(before.G[f + ch * M], n2, a);
            ASSERT_TRUE(same_bits(k.G[f + ch * M], expect)) << "autoSpectraAvg " << f << "," << ch;
          }
          for (int64_t f = 0; f < L; ++f) {
            const double s = std::sqrt(Ref::norm2(k.X[f + ch * M]));
            double p = (2.0 * s) * s;
            if (f == 0) p = 0.5 * p;
            ASSERT_TRUE(same_bits(k.P[f + ch * L], p)) << "powerSpectra";
            ASSERT_TRUE(same_bits(k.P1[f + ch * L], ref.avg(before.P1[f + ch * L], p, a)))
                << "powerSpectraAvg";
          }
        }
        // Cross matrix and its one-sided copy.
        for (int64_t bb = 0; bb < N; ++bb)
          for (int64_t aa = 0; aa < N; ++aa)
            for (int64_t f = 0; f < M; ++f) {
              const cplx s0 = before.S[f + aa * M + bb * M * N];
              const cplx p = ref.cross(k.X[f + aa * M], k.X[f + bb * M]);
              const cplx s = k.S[f + aa * M + bb * M * N];
              ASSERT_TRUE(same_bits(s, cplx{ref.avg(s0.re, p.re, a), ref.avg(s0.im, p.im, a)}));
              if (f < L) {
                const cplx o = k.C[f + aa * L + bb * L * N];
                const double m = f == 0 ? 1.0 : 2.0;
                ASSERT_TRUE(same_bits(o, cplx{m * s.re, m * s.im})) << "one-sided";
              }
            }
        // Coherence and the estimate, only in the slice (:, r1, :).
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
              const cplx c = Cf(f, r1, bb);
              const double A1 = k.P1[f + r1 * L], Ab = k.P1[f + bb * L];
              ASSERT_TRUE(same_bits(k.coh[i], Ref::coherence(c, Ab, A1))) << "coherence";
              const cplx h1 = Ref::h1(c, A1);
              const cplx h2 = ref.quot({Ab, 0.0}, Cf(f, bb, r1));
              cplx want = {-7.0, -7.0};
              if (type == 1) want = h1;
              if (type == 2) want = h2;
              // This kernel halves each estimate before the sum.
              if (type == 3) want = {h1.re / 2.0 + h2.re / 2.0, h1.im / 2.0 + h2.im / 2.0};
              if (type == 4) want = ref.quot(Cf(f, r2, bb), Cf(f, r2, r1));
              ASSERT_TRUE(same_bits(k.H[i], want))
                  << "estimator " << int(type) << " f=" << f << " b=" << bb << " "
                  << sorvel::build_name(b.build) << " M=" << M << " N=" << N << " L=" << L;
            }
      }
    }
  }
}

// With doFrf false the optional arrays are never touched (they may be null).
TEST(Chain, WithoutTheOptionalStep) {
  std::mt19937 g(9);
  for (const auto& b : builds()) {
    Chain k(8, 3, 5, g);
    std::fill(k.P1.begin(), k.P1.end(), 0.0);  // a = 1 on zeros gives exactly the new value
    const double a = 1.0;
    b.dft(k.x.data(), k.X.data(), k.P1.data(), k.P.data(), k.G.data(), k.S.data(), k.C.data(),
          nullptr, nullptr, nullptr, a, k.M, k.N, k.L, nullptr, false);
    for (int64_t i = 0; i < k.L * k.N; ++i) EXPECT_TRUE(same_bits(k.P[i], k.P1[i]));
  }
}

// No result depends on the number of threads, bit for bit.
TEST(Chain, ThreadCountDoesNotChangeResults) {
  std::mt19937 g(21);
  for (const auto& b : builds()) {
    for (uint8_t type : {uint8_t(3), uint8_t(4)}) {
      const Chain start(64, 9, 40, g);
      const int32_t r[2] = {4, 2};
      expect_same_bits_for_thread_counts(
          start, {1, 2, 7, 12}, [&](Chain& k) { k.run(b.dft, 0.5, type, r, true); }, &Chain::S,
          &Chain::C, &Chain::H, &Chain::coh);
    }
  }
}

// Plain-form promises of the SSE2 build: Hr on the diagonal is exactly 1 + 0i,
// and zero denominators give IEEE infinities and NaNs.
TEST(Chain, SpecialValuesInTheSse2Build) {
  std::mt19937 g(4);
  Chain k(16, 3, 9, g);
  const int32_t r[2] = {2, 3};
  k.run(&sorvel::sse2::DFT, 1.0, 4, r, true);
  const int64_t L = k.L, N = k.N;
  for (int64_t f = 0; f < L; ++f) {
    const cplx h = k.H[f + 1 * L + 1 * L * N];  // (f, r1, b = r1)
    EXPECT_EQ(h.re, 1.0);
    EXPECT_EQ(h.im, 0.0);
  }
  // A silent reference channel: H1 is infinite or NaN, coherence NaN or infinite.
  Chain z(8, 2, 5, g);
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

TEST(Chain, EmptyExtentsWriteNothing) {
  std::mt19937 g(8);
  for (const auto& b : builds()) {
    // N = 0: nothing is read or written.
    b.dft(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          0.5, 8, 0, 4, nullptr, false);
    // L = 0: the one-sided arrays have no lines; the two-sided averages still move.
    Chain k(8, 2, 0, g);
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
}

}  // namespace
