// vk_processor25D's routine in every build, against a scalar reference
// written in the arithmetic each build must use; a build this processor
// cannot execute is reported skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "reference_processor.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_reference.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;
using Ref = RefArith;

using ComputeFn = decltype(&sorvel::sse2::COMPUTE);

struct Fns {
  ComputeFn compute;
};

// The three brace lists must stay in the order sse2, avx2, avx512, since each is tied to its build
// by position alone.
BuildWith<Fns> routines(Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::COMPUTE}, {&sorvel::avx2::COMPUTE},
                         {&sorvel::avx512::COMPUTE});
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_processor25D, sorvel::Scheme::four, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}

// A fill value the coherence can't produce: the auto terms and the squared modulus are not
// negative, so neither is their quotient. Finding it after a call means that the element was not
// written.
constexpr double kUntouched = -7.0;

// The caller's arrays of one call.
struct Call {
  int64_t M, N, L;
  std::vector<double> G, P, A, coh;
  std::vector<cplx> X, S, C1, H;
  // X, G and S are inputs and get random values, while P and A start as NaN, so a line the routine
  // skips fails its comparison. X is drawn M times too large, which brings the scaled block back
  // to about unit size.
  Call(int64_t M_, int64_t N_, int64_t L_, std::mt19937& g) : M(M_), N(N_), L(L_) {
    std::normal_distribution<double> d;
    X.resize(M * N);
    for (cplx& v : X) v = {M * d(g), M * d(g)};
    G.resize(M * N);
    for (double& v : G) v = std::abs(d(g));
    S.resize(M * N);
    for (cplx& v : S) v = {d(g), d(g)};
    P.assign(L * N, NAN);
    A.assign(L * N, NAN);
    C1.assign(L * N, {NAN, NAN});
    H.assign(L * N, {kUntouched, kUntouched});
    coh.assign(L * N, kUntouched);
  }
  // The routine takes r and type by address, so they point at this function's parameters, which
  // outlive the call. r counts channels from 1.
  void run(ComputeFn fn, double a, int32_t r, uint8_t type, int32_t frf) {
    fn(X.data(), a, &r, G.data(), S.data(), P.data(), A.data(), C1.data(), M, N, L, coh.data(),
       H.data(), &type, frf);
  }
};

// Every step of one call against the reference in the build's arithmetic.
class Compute : public EachBuild {};
SORVEL_TEST_EACH_BUILD(Compute);

TEST_P(Compute, EveryStepInTheBuildsArithmetic) {
  const auto b = routines(build());
  const Ref ref{b.fused, b.avx512};
  std::mt19937 g(5);
  struct Case {
    int64_t M, N, L;
    // L takes the values floor(M/2)+1, 1, M and, for M = 402, a count between the half and M. The
    // reference is the first, a middle or the last channel.
    int32_t r;
  } cases[] = {{1, 1, 1, 1}, {2, 2, 2, 2},   {3, 2, 2, 1},   {5, 3, 3, 3},  {8, 3, 5, 2},
               {16, 4, 9, 1}, {33, 5, 33, 4}, {64, 6, 1, 6},  {31, 9, 16, 5}, {400, 3, 201, 2},
               {12, 3, 12, 2}, {402, 3, 361, 3}};
  for (const Case& c : cases) {
    // Types 1 to 3 select an estimate; 0, 4 and 5 must leave frfResult as it was while coherence
    // is still written.
    for (uint8_t type = 0; type <= 5; ++type) {
      SCOPED_TRACE(::testing::Message() << "M=" << c.M << " N=" << c.N << " L=" << c.L
                                        << " r=" << c.r << " type=" << int(type));
      Call k(c.M, c.N, c.L, g);
      // The call overwrites X, G and S in place, so the expected scaling and averages can only be
      // worked out from a copy taken first.
      const Call before = k;
      const double a = 0.375;
      k.run(b.compute, a, c.r, type, -1);
      const int64_t M = c.M, N = c.N, L = c.L, r = c.r - 1;
      // The routine multiplies by the reciprocal, and for an M such as 3 that can differ from a
      // division in the last bit.
      const double q = 1.0 / double(M);
      for (int64_t i = 0; i < M * N; ++i)
        ASSERT_TRUE(agrees(k.X[i], {q * before.X[i].re, q * before.X[i].im}, true))
            << "blockSpectra element " << i;
      for (int64_t ch = 0; ch < N; ++ch) {
        const cplx* X = k.X.data() + ch * M;
        for (int64_t f = 0; f < M; ++f) {
          // X(k) conj(X(r)): the products of conj(X(r)) X(k).
          const cplx Q = ref.cross(k.X[f + r * M], X[f]);
          const cplx s0 = before.S[f + ch * M];
          ASSERT_TRUE(agrees(k.S[f + ch * M], {ref.avg(s0.re, Q.re, a), ref.avg(s0.im, Q.im, a)},
                             true))
              << "crossSpectraAvg line " << f + 1 << " channel " << ch + 1;
          // norm2_at is given the column that the step under test wrote and its length: G with M
          // lines here, P and coh with L lines below.
          const double n2 = ref.norm2_at(X[f], f, &k.G[ch * M], M);
          const double want = ref.auto_avg(before.G[f + ch * M], n2, a);
          ASSERT_TRUE(same_value(k.G[f + ch * M], want)) << "autoSpectraAvg line " << f + 1;
        }
        for (int64_t f = 0; f < L; ++f) {
          const double m = std::sqrt(ref.norm2_at(X[f], f, &k.P[ch * L], L));
          const double half = f == 0 ? 0.5 : 1.0;
          ASSERT_TRUE(same_value(k.P[f + ch * L], half * ((2.0 * m) * m)))
              << "powerSpectra line " << f + 1;
          ASSERT_TRUE(same_value(k.A[f + ch * L], Ref::one_sided(k.G[f + ch * M], f)))
              << "autoSpectraOneSided line " << f + 1;
          ASSERT_TRUE(same_value(k.C1[f + ch * L], Ref::one_sided(k.S[f + ch * M], f)))
              << "crossSpectraOneSided line " << f + 1;
        }
      }
      // A separate pass, because every channel divides by the reference's auto term: with r = 2,
      // channel 1 needs column 2 of A, which the loop above has checked by now.
      for (int64_t ch = 0; ch < N; ++ch) {
        for (int64_t f = 0; f < L; ++f) {
          const size_t i = f + ch * L;
          const cplx c = k.C1[i];
          const double Ar = k.A[f + r * L], Ak = k.A[i];
          const double n2 = ref.norm2_at(c, f, &k.coh[ch * L], L);
          ASSERT_TRUE(same_value(k.coh[i], n2 / (Ar * Ak)))
              << "coherence line " << f + 1 << " channel " << ch + 1;
          const double rec = 1.0 / Ar;  // this kernel's H1 multiplies by the reciprocal
          // c holds X(k) conj(X(r)), and H2 divides by its conjugate. With X(r) = 1 and X(k) = 2i,
          // c is 2i and Ak is 4, so 4 / (-2i) = 2i, which is X(k) / X(r).
          const cplx h2 = ref.quot({Ak, 0.0}, {c.re, -c.im});
          cplx want = {kUntouched, kUntouched};
          if (type == 1) want = {c.re * rec, c.im * rec};
          if (type == 2) want = h2;
          if (type == 3) want = Ref::h3(Ref::h1(c, Ar), h2);
          ASSERT_TRUE(agrees(k.H[i], want, true))
              << "frfResult line " << f + 1 << " channel " << ch + 1;
        }
      }
    }
  }
}

// The optional step runs on the lowest bit of the flag alone; without it the
// optional arrays may be null and are never touched.
TEST_P(Compute, OptionalStepFollowsTheLowestBit) {
  const auto b = routines(build());
  std::mt19937 g(9);
  // -2 and 2 are nonzero but even, so a plain test against zero would wrongly run the step for
  // them.
  for (int32_t flag : {-1, 1, 3, 0, 2, -2}) {
    SCOPED_TRACE(::testing::Message() << "flag=" << flag);
    Call k(8, 3, 5, g);
    if (flag & 1) {
      k.run(b.compute, 0.5, 2, 1, flag);
      EXPECT_NE(k.coh[0], kUntouched);
      EXPECT_NE(k.H[0].re, kUntouched);
    } else {
      const int32_t r = 2;
      b.compute(k.X.data(), 0.5, &r, k.G.data(), k.S.data(), k.P.data(), k.A.data(),
                k.C1.data(), k.M, k.N, k.L, nullptr, nullptr, nullptr, flag);
      // A was filled with NaN, so a number here shows that the mandatory steps ran before the
      // early return.
      EXPECT_FALSE(std::isnan(k.A[0]));
    }
  }
}

// No result depends on the number of threads, bit for bit.
TEST_P(Compute, ThreadCountDoesNotChangeResults) {
  const auto b = routines(build());
  std::mt19937 g(21);
  for (uint8_t type : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
    // Nine channels do not divide evenly among 2 or 7 threads, and 12 threads outnumber them.
    const Call start(64, 9, 33, g);
    expect_same_bits_for_thread_counts(
        start, {1, 2, 7, 12}, [&](Call& k) { k.run(b.compute, 0.5, 4, type, -1); }, &Call::C1,
        &Call::H, &Call::coh);
  }
}

// Arrays with no lines or no channels: nothing is written outside the
// caller's arrays.  Each array sits in a guarded buffer.
TEST_P(Compute, EmptyExtentsWriteNothingOutside) {
  const auto b = routines(build());
  constexpr int64_t kGuard = 16;
  struct Case {
    int64_t M, N, L;
  } cases[] = {{8, 0, 5}, {8, 2, 0}, {0, 2, 0}, {0, 0, 0}, {1, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "M=" << c.M << " N=" << c.N << " L=" << c.L);
    // The extra elements keep data() a valid pointer when the extent is 0, and any write just past
    // the extent changes a 5.
    auto reals = [](int64_t n) { return std::vector<double>(n + kGuard, 5.0); };
    auto cplxs = [](int64_t n) { return std::vector<cplx>(n + kGuard, {5.0, 5.0}); };
    const int64_t MN = c.M * c.N, LN = c.L * c.N;
    std::vector<double> G = reals(MN), P = reals(LN), A = reals(LN), coh = reals(LN);
    std::vector<cplx> X = cplxs(MN), S = cplxs(MN), C1 = cplxs(LN), H = cplxs(LN);
    const int32_t r = 1;
    const uint8_t type = 3;
    // The flag is -1 so that coherence and the H3 estimate also run on the empty extents.
    b.compute(X.data(), 0.5, &r, G.data(), S.data(), P.data(), A.data(), C1.data(), c.M, c.N,
              c.L, coh.data(), H.data(), &type, -1);
    // L * N is 0 in each case, so this checks the one-sided arrays from their first element.
    for (int64_t i = LN; i < LN + kGuard; ++i) {
      ASSERT_EQ(P[i], 5.0);
      ASSERT_EQ(A[i], 5.0);
      ASSERT_EQ(coh[i], 5.0);
      ASSERT_EQ(C1[i].re, 5.0);
      ASSERT_EQ(H[i].re, 5.0);
    }
    for (int64_t i = MN; i < MN + kGuard; ++i) {
      ASSERT_EQ(G[i], 5.0);
      ASSERT_EQ(X[i].re, 5.0);
      ASSERT_EQ(S[i].re, 5.0);
    }
    // Only {8, 2, 0} and {1, 3, 0} get here. For M = 8 the block becomes 0.625 + 0.625i, with
    // squared modulus 0.78125, and G moves from 5 halfway towards it, to 2.890625.
    if (c.L == 0 && MN > 0) {
      EXPECT_EQ(X[0].re, 5.0 / double(c.M)) << "the block spectra are still scaled";
      EXPECT_NE(G[0], 5.0) << "the two-sided averages still move";
    }
  }
}

}  // namespace
