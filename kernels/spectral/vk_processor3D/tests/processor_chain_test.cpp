// vk_processor3D's routine in every build, against a scalar reference
// written in the arithmetic each build must use; a build this processor
// cannot execute is reported skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "processor_chain.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_random.hpp"
#include "sorvel_test_reference.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;

using ComputeFn = decltype(&sorvel::sse2::COMPUTE);
using CrossFn = decltype(&sorvel::sse2::cross_spectral_update);

struct Fns {
  ComputeFn compute;
  CrossFn cross;
};

BuildWith<Fns> routines(Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::COMPUTE, &sorvel::sse2::cross_spectral_update},
                         {&sorvel::avx2::COMPUTE, &sorvel::avx2::cross_spectral_update},
                         {&sorvel::avx512::COMPUTE, &sorvel::avx512::cross_spectral_update});
}

// Reference arithmetic: the plain forms, or the fused forms of the AVX
// builds, with this kernel's auto-spectrum.
struct Ref : RefArith {
  // Running auto-spectrum: s = |X|, then G - (G - s s) a; the plain form
  // averages s s where vkdft_3D averages |X|^2.
  double auto_avg(double g, double n2, double a) const {
    if (fused) return RefArith::auto_avg(g, n2, a);
    const double s = std::sqrt(n2);
    return avg(g, s * s, a);
  }
};

Ref arithmetic(const BuildWith<Fns>& b) { return Ref{{b.fused, b.avx512}}; }

constexpr double kInf = std::numeric_limits<double>::infinity();

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_processor3D, sorvel::Scheme::four, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}

class CrossSpectralUpdate : public EachBuild {};
SORVEL_TEST_EACH_BUILD(CrossSpectralUpdate);

// The cross-spectral update over the line counts around the four-line groups
// and the alignment peel, 16- and 32-byte aligned columns, and thread counts
// below, at and above the channel count, equals a plain triple loop in the
// build's arithmetic.
TEST_P(CrossSpectralUpdate, MatchesPlainTripleLoop) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(11);
  for (int64_t N : {1, 2, 3, 16, 33}) {
    for (int64_t M : {1, 3, 4, 5, 53, 54, 55}) {
      const auto X = random_complex(M * N, g);
      const auto S0 = random_complex(M * N * N, g);
      const double w = 0.375;
      std::vector<cplx> expect = S0;
      for (int64_t p = 0; p < N; ++p)
        for (int64_t r = 0; r < N; ++r)
          for (int64_t f = 0; f < M; ++f) {
            cplx& s = expect[f + r * M + p * M * N];
            const cplx c = ref.cross(X[f + r * M], X[f + p * M]);
            s = {ref.avg(s.re, c.re, w), ref.avg(s.im, c.im, w)};
          }
      for (int offset : {0, 1}) {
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

// The arrays of one call, filled with values that show every write.
struct Call {
  int64_t M, N, L;
  std::vector<double> P, Sa, G, coh;
  std::vector<cplx> X, S, C, H;
  Call(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
    std::normal_distribution<double> d;
    X = random_complex(M * N, g);
    for (auto& x : X) x = {x.re * double(M), x.im * double(M)};  // unscaled spectra
    G.resize(M * N);
    for (double& v : G) v = std::abs(d(g));
    S = random_complex(M * N * N, g);
    P.assign(L * N, NAN);
    Sa.assign(L * N, NAN);
    C.assign(L * N * N, {NAN, NAN});
    H.assign(L * N * N, {-7.0, -7.0});
    coh.assign(L * N * N, -7.0);
  }
  void run(ComputeFn fn, double a, uint8_t type, const int32_t* ref, bool frf) {
    fn(P.data(), Sa.data(), X.data(), coh.data(), H.data(), a, G.data(), S.data(), C.data(), L,
       ref, &type, M, N, frf);
  }
};

// Every step of one call, checked against the reference built from the
// arrays as they were before the call.
void expect_call(const Ref& ref, const Call& before, const Call& k, double a, uint8_t type,
                 const int32_t* rc, const char* what) {
  const int64_t M = k.M, N = k.N, L = k.L;
  SCOPED_TRACE(what);
  const double r = 1.0 / double(M);
  for (int64_t i = 0; i < M * N; ++i) {
    const cplx want = {before.X[i].re * r, before.X[i].im * r};
    ASSERT_TRUE(same_bits(k.X[i], want)) << "blockSpectra " << i;
  }
  for (int64_t c = 0; c < N; ++c) {
    for (int64_t f = 0; f < M; ++f) {
      const double n2 = ref.norm2_at(k.X[f + c * M], f, &k.G[c * M], M);
      ASSERT_TRUE(same_value(k.G[f + c * M], ref.auto_avg(before.G[f + c * M], n2, a)))
          << "autoSpectraAvg " << f << "," << c;
    }
    for (int64_t f = 0; f < L; ++f) {
      const double s = std::sqrt(ref.norm2_at(k.X[f + c * M], f, &k.P[c * L], L));
      const double half = f == 0 ? 0.5 : 1.0;
      ASSERT_TRUE(same_value(k.P[f + c * L], half * ((2.0 * s) * s))) << "powerSpectra";
      ASSERT_TRUE(same_value(k.Sa[f + c * L], Ref::one_sided(k.G[f + c * M], f)))
          << "autoSpectraOneSided";
    }
  }
  for (int64_t p = 0; p < N; ++p)
    for (int64_t q = 0; q < N; ++q)
      for (int64_t f = 0; f < M; ++f) {
        const cplx s0 = before.S[f + q * M + p * M * N];
        const cplx c = ref.cross(k.X[f + q * M], k.X[f + p * M]);
        const cplx s = k.S[f + q * M + p * M * N];
        ASSERT_TRUE(same_value(s, cplx{ref.avg(s0.re, c.re, a), ref.avg(s0.im, c.im, a)}))
            << "crossSpectraAvg " << f << "," << q << "," << p;
        if (f < L) {
          ASSERT_TRUE(same_value(k.C[f + q * L + p * L * N], Ref::one_sided(s, f))) << "one-sided";
        }
      }
  if (!rc) return;
  // Coherence and the estimate, only in the slice (:, r1, :).
  const int64_t r1 = rc[0] - 1, r2 = type == 4 ? rc[1] - 1 : 0;
  auto Ga = [&](int64_t f, int64_t q, int64_t p) { return k.C[f + q * L + p * L * N]; };
  for (int64_t p = 0; p < N; ++p)
    for (int64_t q = 0; q < N; ++q)
      for (int64_t f = 0; f < L; ++f) {
        const size_t i = f + q * L + p * L * N;
        if (q != r1) {
          ASSERT_TRUE(same_bits(k.coh[i], before.coh[i]) && same_bits(k.H[i], before.H[i]))
              << "outside the slice " << f << "," << q << "," << p;
          continue;
        }
        const cplx c = Ga(f, r1, p);
        const double A1 = k.Sa[f + r1 * L], Ab = k.Sa[f + p * L];
        const double n2 = ref.norm2_at(c, f, &k.coh[r1 * L + p * L * N], L);
        ASSERT_TRUE(same_bits(k.coh[i], n2 / (Ab * A1))) << "coherence " << f << "," << p;
        const cplx h1 = Ref::h1(c, A1);
        const cplx h2 = ref.quot({Ab, 0.0}, Ga(f, p, r1));
        cplx want = before.H[i];
        if (type == 1) want = h1;
        if (type == 2) want = h2;
        if (type == 3) want = Ref::h3(h1, h2);
        if (type == 4) want = ref.quot(Ga(f, r2, p), Ga(f, r2, r1));
        ASSERT_TRUE(same_bits(k.H[i], want)) << "estimator " << int(type) << " f=" << f << " b=" << p;
      }
}

class Compute : public EachBuild {};
SORVEL_TEST_EACH_BUILD(Compute);

TEST_P(Compute, EveryStepInTheBuildsArithmetic) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(3);
  // Line counts around the alignment peel, L = 1 and L = M, odd N N, channel
  // counts around the team size, and one-sided columns of 359 lines or more,
  // which the AVX-512 build starts on a 32-byte boundary.
  struct Case {
    int64_t M, N, L;
  } cases[] = {{1, 1, 1}, {3, 2, 2}, {4, 3, 3}, {5, 3, 5}, {53, 2, 27}, {54, 4, 28},
               {55, 5, 55}, {64, 16, 1}, {16, 17, 9}, {402, 3, 361}};
  for (const Case& c : cases) {
    for (uint8_t type = 0; type <= 5; ++type) {
      Call k(c.M, c.N, c.L, g);
      const Call before = k;
      const int32_t rc[2] = {int32_t(1 + c.N / 2), int32_t(c.N)};
      k.run(b.compute, 0.25, type, rc, true);
      const std::string what = std::string(sorvel::build_name(b.build)) + " M=" +
                               std::to_string(c.M) + " N=" + std::to_string(c.N) +
                               " L=" + std::to_string(c.L) + " type=" + std::to_string(type);
      expect_call(ref, before, k, 0.25, type, rc, what.c_str());
    }
  }
}

// Without the optional step the optional arrays are never touched (they may
// be null); a = 0 keeps both averages while the one-sided arrays are
// rewritten from them; a = 1 on zero averages gives exactly the new terms.
TEST_P(Compute, WeightsZeroAndOneWithoutTheOptionalStep) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(9);
  Call k(54, 3, 28, g);
  const Call before = k;
  b.compute(k.P.data(), k.Sa.data(), k.X.data(), nullptr, nullptr, 0.0, k.G.data(), k.S.data(),
            k.C.data(), k.L, nullptr, nullptr, k.M, k.N, false);
  EXPECT_TRUE(same_array(k.G, before.G));
  EXPECT_TRUE(same_array(k.S, before.S));
  expect_call(ref, before, k, 0.0, 0, nullptr, "a = 0");

  Call z(55, 4, 55, g);
  std::fill(z.G.begin(), z.G.end(), 0.0);
  std::fill(z.S.begin(), z.S.end(), cplx{0.0, 0.0});
  const Call zero = z;
  b.compute(z.P.data(), z.Sa.data(), z.X.data(), nullptr, nullptr, 1.0, z.G.data(), z.S.data(),
            z.C.data(), z.L, nullptr, nullptr, z.M, z.N, false);
  expect_call(ref, zero, z, 1.0, 0, nullptr, "a = 1");
  for (int64_t c = 0; c < z.N; ++c)
    for (int64_t f = 0; f < z.M; ++f) {
      const double s = std::sqrt(ref.norm2_at(z.X[f + c * z.M], f, &z.G[c * z.M], z.M));
      ASSERT_TRUE(same_bits(z.G[f + c * z.M], s * s));
    }
  for (int64_t p = 0; p < z.N; ++p)
    for (int64_t q = 0; q < z.N; ++q)
      for (int64_t f = 0; f < z.M; ++f) {
        const cplx s = z.S[f + q * z.M + p * z.M * z.N];
        ASSERT_TRUE(same_bits(s, ref.cross(z.X[f + q * z.M], z.X[f + p * z.M])));
        if (p == q && !b.fused) {
          ASSERT_EQ(s.im, 0.0) << "plain diagonal is real";
        }
      }
}

// A second call on the same block spectra scales them again and averages the
// twice-scaled values.
TEST_P(Compute, RepeatedCallScalesAgain) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(12);
  Call k(3, 2, 2, g);
  const auto X0 = k.X;
  k.run(b.compute, 0.5, 0, nullptr, false);
  const Call between = k;
  k.run(b.compute, 0.5, 0, nullptr, false);
  const double r = 1.0 / 3.0;
  for (size_t i = 0; i < X0.size(); ++i)
    ASSERT_TRUE(same_bits(k.X[i], cplx{(X0[i].re * r) * r, (X0[i].im * r) * r}));
  expect_call(ref, between, k, 0.5, 0, nullptr, "second call");
}

// No result depends on the number of threads, bit for bit.
TEST_P(Compute, ThreadCountDoesNotChangeResults) {
  const auto b = routines(build());
  std::mt19937 g(21);
  for (uint8_t type : {uint8_t(3), uint8_t(4)}) {
    const Call start(64, 9, 40, g);
    const int32_t rc[2] = {4, 2};
    expect_same_bits_for_thread_counts(
        start, {1, 2, 7, 12}, [&](Call& k) { k.run(b.compute, 0.5, type, rc, true); }, &Call::S,
        &Call::C, &Call::H, &Call::coh);
  }
}

// a = 1 on averages that are not zero evaluates Y - (Y - new), not a copy of
// the new value: 1e20 gives 0, since 1e20 - new rounds to 1e20; an infinite
// or NaN element turns NaN, and so does an infinite element meeting an
// infinite new term (Inf - Inf), while a finite one takes the infinity.
TEST_P(Compute, WeightOneOnAveragesThatAreNotZero) {
  const auto b = routines(build());
  const Ref ref = arithmetic(b);
  std::mt19937 g(14);
  const int64_t M = 8, N = 2, L = 5;
  Call k(M, N, L, g);
  std::fill(k.G.begin(), k.G.end(), 1e20);
  std::fill(k.S.begin(), k.S.end(), cplx{1e20, -1e20});
  k.G[2] = -kInf;
  k.G[3] = NAN;
  k.S[1] = {kInf, 0.5};
  k.S[2] = {0.5, NAN};
  // Line 1 of channel 2 so large that its squared modulus overflows: the new
  // terms of that line are infinite.
  k.X[M] = {1e200 * double(M), 0.0};
  k.G[M] = 3.0;                            // 3 - (3 - Inf)
  const int64_t diag2 = (1 + 1 * N) * M;   // line 1 of element (., 2, 2)
  k.S[diag2] = {kInf, 0.0};                // Inf - (Inf - Inf)
  const Call before = k;
  k.run(b.compute, 1.0, 0, nullptr, false);
  expect_call(ref, before, k, 1.0, 0, nullptr, "a = 1");

  EXPECT_TRUE(std::isinf(k.P[L])) << "the new term of line 1 of channel 2";
  EXPECT_TRUE(same_bits(k.G[M], kInf)) << "3 - (3 - Inf)";
  EXPECT_TRUE(std::isnan(k.S[diag2].re)) << "Inf - (Inf - Inf)";
  for (int64_t i : {2, 3}) EXPECT_TRUE(std::isnan(k.G[i])) << "autoSpectraAvg " << i;
  EXPECT_TRUE(std::isnan(k.S[1].re) && std::isnan(k.S[2].im));
  // Elements that held 1e20 hold 0 now, although the new terms are not 0.
  for (int64_t i : {0, 1, 4, 5, 6, 7}) EXPECT_TRUE(same_bits(k.G[i], 0.0)) << "autoSpectraAvg " << i;
  for (int64_t i : {0, 3, 4, 5, 6, 7}) {
    EXPECT_TRUE(same_bits(k.S[i], cplx{0.0, 0.0})) << "crossSpectraAvg " << i;
    EXPECT_NE(Ref::norm2(k.X[i]), 0.0) << "a new term that is not zero";
  }
}

// Line 1 of a one-sided array is doubled and then halved: where doubling
// overflows it stays infinite, where a copy of the two-sided value would not.
TEST_P(Compute, LineOneWhereDoublingOverflows) {
  const auto b = routines(build());
  std::mt19937 g(15);
  const int64_t M = 8, N = 2, L = 4;
  Call k(M, N, L, g);
  k.X[0] = {1e154 * double(M), 0.0};  // |X(1, 1)|^2 = 1e308, twice that overflows
  for (int64_t c = 0; c < N; ++c) {
    k.G[c * M] = 1.5e308;
    k.G[c * M + 1] = 0.75e308;
  }
  for (int64_t col = 0; col < N * N; ++col) {
    k.S[col * M] = {1.5e308, -1.5e308};
    k.S[col * M + 1] = {0.75e308, 0.5};
  }
  k.run(b.compute, 0.0, 0, nullptr, false);  // a = 0: the averages keep their values
  EXPECT_TRUE(same_bits(k.P[0], kInf)) << "powerSpectra line 1 of channel 1";
  EXPECT_TRUE(std::isfinite(Ref::norm2(k.X[0])));
  for (int64_t c = 0; c < N; ++c) {
    ASSERT_EQ(k.G[c * M], 1.5e308);
    EXPECT_TRUE(same_bits(k.Sa[c * L], kInf)) << "autoSpectraOneSided, channel " << c;
    EXPECT_EQ(k.Sa[c * L + 1], 1.5e308) << "channel " << c;
  }
  for (int64_t col = 0; col < N * N; ++col) {
    ASSERT_TRUE(same_bits(k.S[col * M], cplx{1.5e308, -1.5e308}));
    EXPECT_TRUE(same_bits(k.C[col * L], cplx{kInf, -kInf})) << "column " << col;
    EXPECT_TRUE(same_bits(k.C[col * L + 1], cplx{1.5e308, 1.0})) << "column " << col;
  }
}

// IEEE results of the plain forms: Hr on the diagonal is exactly 1 + 0i, a
// silent reference gives infinite or NaN H1 and coherence, and an infinite
// part in the divisor of H2 gives NaN in both parts.
TEST(ComputeInTheSse2Build, SpecialValues) {
  std::mt19937 g(4);
  Call k(16, 3, 9, g);
  const int32_t rc[2] = {2, 3};
  k.run(&sorvel::sse2::COMPUTE, 1.0, 4, rc, true);
  for (int64_t f = 0; f < k.L; ++f) {
    const cplx h = k.H[f + 1 * k.L + 1 * k.L * k.N];  // (f, r1, b = r1)
    EXPECT_EQ(h.re, 1.0);
    EXPECT_EQ(h.im, 0.0);
  }

  Call z(8, 2, 5, g);
  for (int64_t f = 0; f < z.M; ++f) z.X[f] = {0.0, 0.0};  // channel 1 silent
  std::fill(z.G.begin(), z.G.end(), 0.0);
  std::fill(z.S.begin(), z.S.end(), cplx{0.0, 0.0});
  const int32_t r1[1] = {1};
  Call z1 = z;
  z1.run(&sorvel::sse2::COMPUTE, 1.0, 1, r1, true);
  for (int64_t f = 0; f < z.L; ++f) {
    EXPECT_TRUE(std::isnan(z1.coh[f])) << "0/0 on the diagonal";
    EXPECT_TRUE(std::isnan(z1.H[f].re) && std::isnan(z1.H[f].im));
    const double c12 = z1.coh[f + z.L * z.N];
    EXPECT_TRUE(std::isnan(c12) || std::isinf(c12));
  }
  // H2 of (r1 = 2, b = 1) divides by element (f, 1, 2), whose real part
  // overflows to infinity while the auto term of channel 1 stays finite.
  Call h = z;
  for (int64_t f = 0; f < h.M; ++f) {
    h.X[f] = {1e150 * double(h.M), 0.0};
    h.X[f + h.M] = {1e160 * double(h.M), 0.0};
  }
  const int32_t r2[1] = {2};
  h.run(&sorvel::sse2::COMPUTE, 1.0, 2, r2, true);
  for (int64_t f = 0; f < h.L; ++f) {
    ASSERT_TRUE(std::isinf(h.C[f + 0 * h.L + 1 * h.L * h.N].re) && std::isfinite(h.Sa[f]));
    const cplx v = h.H[f + 1 * h.L + 0 * h.L * h.N];
    EXPECT_TRUE(std::isnan(v.re) && std::isnan(v.im)) << "line " << f;
  }
}

// H3 = (H2 + H1) 0.5 overflows where H1 + H2 exceeds the double range: the
// plain form gives infinity, the fused form on lines taken four at a time
// stays finite.
TEST_P(Compute, H3BeyondTheDoubleRange) {
  const auto b = routines(build());
  const int64_t M = 32, N = 2, L = 16;
  std::mt19937 g(2);
  Call k(M, N, L, g);
  // a = 0 keeps the averages: Sa = 2 G and Ga = 2 S on lines 2 ... L.
  for (int64_t f = 0; f < M; ++f) {
    k.G[f] = 0.5;                              // Sa(f, 1) = 1
    k.G[f + M] = 0.6e308;                      // Sa(f, 2) = 1.2e308
    k.S[f + 0 * M + 1 * M * N] = {0.6e308, 0.0};  // Ga(f, 1, 2) = 1.2e308
    k.S[f + 1 * M + 0 * M * N] = {0.5, 0.0};      // Ga(f, 2, 1) = 1
  }
  const int32_t rc[1] = {1};
  k.run(b.compute, 0.0, 3, rc, true);
  for (int64_t f = 1; f < L - 4; ++f) {
    const cplx h = k.H[f + 0 * L + 1 * L * N];  // (f, r1 = 1, b = 2)
    if (b.fused) {
      EXPECT_EQ(h.re, 1.2e308) << sorvel::build_name(b.build) << " line " << f;
    } else {
      EXPECT_TRUE(std::isinf(h.re)) << "line " << f;
    }
    EXPECT_EQ(h.im, 0.0);
  }
}

// N = 0 writes nothing and reads nothing; M = 0 and L = 0 stay inside the
// arrays, the two-sided averages still moving when only L is 0.
TEST_P(Compute, EmptyExtentsWriteNothing) {
  const auto b = routines(build());
  std::mt19937 g(8);
  const uint8_t type = 3;
  const int32_t rc[1] = {1};
  b.compute(nullptr, nullptr, nullptr, nullptr, nullptr, 0.5, nullptr, nullptr, nullptr, 4,
            nullptr, nullptr, 8, 0, true);
  b.compute(nullptr, nullptr, nullptr, nullptr, nullptr, 0.5, nullptr, nullptr, nullptr, 0, rc,
            &type, 0, 3, true);
  Call k(8, 2, 0, g);
  const auto S0 = k.S;
  b.compute(nullptr, nullptr, k.X.data(), nullptr, nullptr, 0.5, k.G.data(), k.S.data(), nullptr,
            0, rc, &type, k.M, k.N, true);
  EXPECT_FALSE(same_array(k.S, S0));
}

}  // namespace
