// vk_FRF_25D's routine in every build (one this processor cannot execute is
// reported skipped), against references written in the arithmetic each build
// must use, closed forms and the IEEE results of zero denominators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "frf_reference.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_reference.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using sorvel::Build;
using sorvel::cplx;
using namespace sorvel::testing;
using Ref = RefArith;

auto routine(Build b) {
  return for_build(b, &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}
constexpr double kSentinel = -777.25;
constexpr int64_t kGuard = 3;  // sentinel elements after every written array

// One call's arrays, M x N and L x N, each written one followed by guards.
struct Reference {
  int64_t M, N, L;
  std::vector<cplx> G, W, R;
  std::vector<double> A, C;
  uint8_t type = 1;
  int32_t ref[2] = {1, -9};  // element 2 is never read

  Reference(int64_t m, int64_t n, int64_t l, unsigned seed) : M(m), N(n), L(l) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0), pos(0.25, 2.0);
    G.resize(M * N);
    for (cplx& v : G) v = {u(g), u(g)};
    A.resize(M * N);
    for (double& v : A) v = pos(g);
    W.assign(M * N + kGuard, {kSentinel, kSentinel});
    for (int64_t e = 0; e < M * N; ++e) W[e] = {u(g), u(g)};  // an older estimate
    R.assign(L * N + kGuard, {kSentinel, kSentinel});
    C.assign(L * N + kGuard, kSentinel);
  }
  cplx g(int64_t f, int64_t k) const { return G[(f - 1) + (k - 1) * M]; }
  double a(int64_t f, int64_t k) const { return A[(f - 1) + (k - 1) * M]; }
  cplx w(int64_t f, int64_t k) const { return W[(f - 1) + (k - 1) * M]; }
  cplx r(int64_t f, int64_t k) const { return R[(f - 1) + (k - 1) * L]; }
  double c(int64_t f, int64_t k) const { return C[(f - 1) + (k - 1) * L]; }

  void run(Build b) { routine(b)(G.data(), A.data(), W.data(), R.data(), C.data(), &type, ref, L, M, N); }

  // The coherence build b must write at (f, k), with reference channel r.
  double want_coherence(Build b, int64_t f, int64_t k, int64_t r) const {
    const Ref arith{fuses(b), b == Build::avx512};
    return arith.norm2_at(g(f, k), f - 1, &C[(k - 1) * L], L) / (a(f, r) * a(f, k));
  }

  void expect_guards() const {
    for (int64_t e = 0; e < kGuard; ++e) {
      EXPECT_TRUE(same_value(W[M * N + e], {kSentinel, kSentinel}));
      EXPECT_TRUE(same_value(R[L * N + e], {kSentinel, kSentinel}));
      EXPECT_TRUE(same_value(C[L * N + e], kSentinel));
    }
  }
};

// The plain forms; H2 and H3 are the same in the builds with FMA, since one
// product of each fused pair is zero.  H2 = A / conj(G), the conjugate of
// the stored column.
cplx ref_h2(double a, cplx g) { return Ref{false}.quot({a, 0.0}, {g.re, -g.im}); }

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_FRF_25D, sorvel::Scheme::four, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}

class FrfReference : public EachBuild {};
SORVEL_TEST_EACH_BUILD(FrfReference);

struct Shape {
  int64_t M, N, L;
  int32_t r;
};

// Every estimator on every channel and line, coherence on lines 1 ... L, the
// copy into frfResult, and no write past any array.
TEST_P(FrfReference, EveryChannelMatchesTheStatedArithmetic) {
  const Shape shapes[] = {{9, 3, 5, 2}, {1, 1, 1, 1}, {8, 2, 8, 2}, {6, 4, 1, 1}, {400, 2, 380, 1}};
  const Build b = build();
  for (const Shape& s : shapes)
    for (uint8_t type : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "M=" << s.M << " N=" << s.N << " L=" << s.L
                                      << " r=" << s.r << " type=" << int(type));
      Reference x(s.M, s.N, s.L, unsigned(s.M * 100 + s.N * 10 + type));
      x.type = type;
      x.ref[0] = s.r;
      x.run(b);
      for (int64_t k = 1; k <= s.N; ++k) {
        for (int64_t f = 1; f <= s.M; ++f) {
          const cplx h1 = Ref::h1(x.g(f, k), x.a(f, s.r)), h2 = ref_h2(x.a(f, k), x.g(f, k));
          const cplx want = type == 1 ? h1 : type == 2 ? h2 : Ref::h3(h1, h2);
          ASSERT_TRUE(same_value(x.w(f, k), want)) << "f=" << f << " k=" << k;
        }
        for (int64_t f = 1; f <= s.L; ++f) {
          ASSERT_TRUE(same_value(x.r(f, k), x.w(f, k)));
          ASSERT_TRUE(same_value(x.c(f, k), x.want_coherence(b, f, k, s.r)))
              << "f=" << f << " k=" << k;
        }
      }
      x.expect_guards();
    }
}

// H2 divides by the conjugate of the stored column (A G / |G|^2, not A / G)
// and does not use the reference channel.
TEST_P(FrfReference, H2DividesByTheConjugateAndIgnoresTheReference) {
  const Build b = build();
  Reference one(1, 2, 1, 1), two(1, 2, 1, 1);
  for (Reference* x : {&one, &two}) {
    x->G = {{2, 0}, {1, 2}};
    x->A = {4, 5};
    x->type = 2;
  }
  one.ref[0] = 1;
  two.ref[0] = 2;
  one.run(b);
  two.run(b);
  EXPECT_TRUE(same_value(one.w(1, 2), {1, 2}));   // 5 / (1 - 2i)
  EXPECT_TRUE(same_value(one.w(1, 1), {2, 0}));   // 4 / 2
  for (int64_t k = 1; k <= 2; ++k) EXPECT_TRUE(same_value(one.w(1, k), two.w(1, k)));
  EXPECT_TRUE(same_value(one.c(1, 2), 5.0 / 20.0));   // |1 + 2i|^2 / (4 * 5)
  EXPECT_TRUE(same_value(two.c(1, 2), 5.0 / 25.0));   // |1 + 2i|^2 / (5 * 5)
}

// The reference channel against itself, with its column equal to its auto
// values: coherence 1 and every estimate 1 + 0i, exactly.
TEST_P(FrfReference, ReferenceAgainstItselfIsOne) {
  const Build b = build();
  for (uint8_t type : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "type=" << int(type));
    Reference x(50, 3, 50, 21);
    x.type = type;
    x.ref[0] = 2;
    for (int64_t f = 1; f <= 50; ++f) {
      const double a = std::ldexp(x.a(f, 2), int(f % 17) * 30 - 240);
      x.A[(f - 1) + 50] = a;
      x.G[(f - 1) + 50] = {a, 0.0};
    }
    x.run(b);
    for (int64_t f = 1; f <= 50; ++f) {
      ASSERT_TRUE(same_value(x.w(f, 2), {1.0, 0.0})) << f;
      ASSERT_TRUE(same_value(x.c(f, 2), 1.0)) << f;
    }
  }
}

// Zero denominators are not tested: IEEE infinities and NaNs come out.
TEST_P(FrfReference, ZeroDenominatorsGiveInfinitiesAndNaNs) {
  const double inf = std::numeric_limits<double>::infinity();
  const Build b = build();
  auto make = [] {
    Reference x(2, 3, 2, 3);
    // G(1,1) G(2,1) | G(1,2) G(2,2) | G(1,3) G(2,3)
    x.G = {{3, 0}, {1, 1}, {0, -2}, {0, 0}, {0, 0}, {1, 0}};
    x.A = {0, 1, 4, 4, 1, 1};  // A(1, r = 1) = 0
    return x;
  };
  Reference h1 = make();
  h1.type = 1;
  h1.run(b);
  EXPECT_TRUE(same_value(h1.w(1, 1), {inf, std::nan("")}));   // 3/0, 0/0
  EXPECT_TRUE(same_value(h1.w(1, 2), {std::nan(""), -inf}));  // 0/0, -2/0
  EXPECT_TRUE(same_value(h1.c(1, 2), inf));                   // 4 / 0
  EXPECT_TRUE(same_value(h1.c(1, 3), std::nan("")));          // 0 / 0
  EXPECT_TRUE(same_value(h1.c(2, 2), 0.0));                   // 0 / 4
  for (uint8_t type : {2, 3}) {  // G(2, 2) = 0 with A(2, 2) = 4
    Reference x = make();
    x.type = type;
    x.run(b);
    EXPECT_TRUE(is_nan(x.w(2, 2))) << int(type);
  }
}

// H3 sums before it halves: where H1 + H2 overflows the plain form is
// infinite; the lines the fused builds take four at a time stay finite.
TEST_P(FrfReference, H3SumsThenHalves) {
  const double inf = std::numeric_limits<double>::infinity();
  const double top = std::ldexp(1.0, 1023);
  const Build b = build();
  Reference x(16, 2, 16, 9);
  x.type = 3;
  for (int64_t f = 0; f < 16; ++f) {
    x.A[f] = std::ldexp(1.0, -1060);         // A(r = 1), subnormal
    x.A[16 + f] = std::ldexp(1.0, 986);      // A(2)
    x.G[16 + f] = {std::ldexp(1.0, -37), 0};  // H1 = 2^1023, H2 = A(2) / G = 2^1023
  }
  x.run(b);
  int finite = 0;
  for (int64_t f = 1; f <= 16; ++f) {
    const double re = x.w(f, 2).re;
    if (b == Build::sse2) {
      ASSERT_TRUE(same_value(re, inf)) << f;
    } else {
      ASSERT_TRUE(same_value(re, inf) || same_value(re, top)) << f;
      finite += re == top;
    }
  }
  if (b != Build::sse2) {
    EXPECT_GT(finite, 0);
  }
}

// Estimator types outside 1 to 3 (4 included) run no estimator: coherence is
// written, frfWork keeps its contents and frfResult receives its old lines.
TEST_P(FrfReference, OtherTypesOnlyCopy) {
  const Build b = build();
  for (uint8_t type : {0, 4, 255}) {
    SCOPED_TRACE(testing::Message() << "type=" << int(type));
    Reference x(7, 3, 4, 11);
    x.type = type;
    x.ref[0] = 3;
    const auto old = x.W;
    x.run(b);
    for (size_t e = 0; e < old.size(); ++e) ASSERT_TRUE(same_value(x.W[e], old[e]));
    for (int64_t k = 1; k <= 3; ++k)
      for (int64_t f = 1; f <= 4; ++f) {
        ASSERT_TRUE(same_value(x.r(f, k), x.w(f, k)));
        ASSERT_TRUE(same_value(x.c(f, k), x.want_coherence(b, f, k, 3)));
      }
    x.expect_guards();
  }
}

// N = 0 writes nothing; L = 0 still fills frfWork on all M lines.
TEST_P(FrfReference, NoChannelsOrNoLines) {
  const Build b = build();
  for (uint8_t type : {1, 2, 3, 0}) {
    Reference none(5, 0, 3, 1);
    none.type = type;
    none.ref[0] = 0;  // no channel to refer to
    none.run(b);
    none.expect_guards();

    Reference x(5, 2, 0, 2);
    x.type = type;
    x.ref[0] = 2;
    const auto old = x.W;
    x.run(b);
    x.expect_guards();
    for (int64_t e = 0; e < 5 * 2; ++e)
      EXPECT_EQ(same_value(x.W[e], old[e]), type == 0)
          << "type " << int(type) << " element " << e;
  }
}

// Every element depends on its own operands only: any thread count, the
// serial path included, gives the same bits.
TEST_P(FrfReference, ThreadCountDoesNotChangeResults) {
  const Build b = build();
  for (uint8_t type : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "type=" << int(type));
    Reference start(37, 5, 20, 13);
    start.type = type;
    start.ref[0] = 4;
    expect_same_bits_for_thread_counts(start, {1, 2, 7, 8}, [&](Reference& x) { x.run(b); },
                                       &Reference::W, &Reference::R, &Reference::C);
  }
}

// A factor common to both inputs cancels; for a factor 2 exactly.
TEST_P(FrfReference, CommonFactorTwoCancelsExactly) {
  const Build b = build();
  for (uint8_t type : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "type=" << int(type));
    Reference x(11, 3, 6, 17), y(11, 3, 6, 17);
    x.type = y.type = type;
    x.ref[0] = y.ref[0] = 2;
    for (cplx& v : y.G) v = {2 * v.re, 2 * v.im};
    for (double& v : y.A) v *= 2;
    x.run(b);
    y.run(b);
    for (size_t e = 0; e < x.W.size(); ++e) ASSERT_TRUE(same_value(x.W[e], y.W[e]));
    for (size_t e = 0; e < x.C.size(); ++e) ASSERT_TRUE(same_value(x.C[e], y.C[e]));
  }
}

}  // namespace
