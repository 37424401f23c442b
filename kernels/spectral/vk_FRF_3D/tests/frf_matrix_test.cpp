// vk_FRF_3D's routine in every build (one this processor cannot execute is
// reported skipped), against references written in the arithmetic each build
// must use, closed forms and the IEEE results of zero denominators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "frf_matrix.hpp"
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

// One call's arrays, M x N x N / L x N x N, each followed by guard elements.
struct Matrix {
  int64_t M, N, L;
  std::vector<cplx> G, W, R;
  std::vector<double> A, C;
  uint8_t type = 1;
  int32_t ref[2] = {-5, 1};  // element 1 is never read

  Matrix(int64_t m, int64_t n, int64_t l, unsigned seed) : M(m), N(n), L(l) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0), pos(0.25, 2.0);
    G.resize(M * N * N);
    for (cplx& v : G) v = {u(g), u(g)};  // not Hermitian
    A.resize(M * N);
    for (double& v : A) v = pos(g);
    W.assign(M * N * N + kGuard, {kSentinel, kSentinel});
    for (int64_t e = 0; e < M * N * N; ++e) W[e] = {u(g), u(g)};  // an older estimate
    R.assign(L * N * N + kGuard, {kSentinel, kSentinel});
    C.assign(L * N * N + kGuard, kSentinel);
  }
  cplx g(int64_t f, int64_t i, int64_t j) const { return G[(f - 1) + (i - 1) * M + (j - 1) * M * N]; }
  double a(int64_t f, int64_t i) const { return A[(f - 1) + (i - 1) * M]; }
  cplx w(int64_t f, int64_t i, int64_t j) const { return W[(f - 1) + (i - 1) * M + (j - 1) * M * N]; }
  cplx r(int64_t f, int64_t i, int64_t j) const { return R[(f - 1) + (i - 1) * L + (j - 1) * L * N]; }
  double c(int64_t f, int64_t i, int64_t j) const { return C[(f - 1) + (i - 1) * L + (j - 1) * L * N]; }

  void run(Build b) { routine(b)(G.data(), A.data(), W.data(), R.data(), C.data(), &type, ref, L, M, N); }

  // The coherence build b must write at (f, i, j).
  double want_coherence(Build b, int64_t f, int64_t i, int64_t j) const {
    const Ref arith{fuses(b), b == Build::avx512};
    const double* column = &C[(i - 1) * L + (j - 1) * L * N];
    return arith.norm2_at(g(f, i, j), f - 1, column, L) / (a(f, i) * a(f, j));
  }

  void expect_guards() const {
    for (int64_t e = 0; e < kGuard; ++e) {
      EXPECT_TRUE(same_value(W[M * N * N + e], {kSentinel, kSentinel}));
      EXPECT_TRUE(same_value(R[L * N * N + e], {kSentinel, kSentinel}));
      EXPECT_TRUE(same_value(C[L * N * N + e], kSentinel));
    }
  }
};

// H1, H2 and H3 in the plain forms (every product, sum and quotient rounded
// on its own) in every build; Hr with one product of each numerator part
// fused in the builds with FMA.
cplx ref_estimate(const Matrix& x, uint8_t type, int64_t f, int64_t i, int64_t j, int64_t r, bool fma) {
  const cplx h1 = Ref::h1(x.g(f, i, j), x.a(f, i));
  const cplx h2 = Ref{false}.quot({x.a(f, j), 0.0}, x.g(f, j, i));
  switch (type) {
    case 1: return h1;
    case 2: return h2;
    case 3: return Ref::h3(h1, h2);
    default: return Ref{fma}.quot(x.g(f, r, j), x.g(f, r, i));
  }
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_FRF_3D, sorvel::Scheme::four, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}

class FrfMatrix : public EachBuild {};
SORVEL_TEST_EACH_BUILD(FrfMatrix);

struct Shape {
  int64_t M, N, L;
};

// Every estimator on every pair and line, coherence on lines 1 ... L, the
// copy into frfResult, and no write past any array.
TEST_P(FrfMatrix, EveryPairMatchesTheStatedArithmetic) {
  const Shape shapes[] = {{9, 3, 5}, {1, 1, 1}, {8, 2, 8}, {6, 4, 1}, {400, 2, 380}};
  const Build b = build();
  for (const Shape& s : shapes)
    for (uint8_t type : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << "M=" << s.M << " N=" << s.N << " L=" << s.L
                                      << " type=" << int(type));
      Matrix x(s.M, s.N, s.L, unsigned(s.M * 100 + s.N * 10 + type));
      x.type = type;
      x.ref[1] = int32_t(s.N);
      x.run(b);
      for (int64_t j = 1; j <= s.N; ++j)
        for (int64_t i = 1; i <= s.N; ++i) {
          for (int64_t f = 1; f <= s.M; ++f) {
            const cplx want = ref_estimate(x, type, f, i, j, s.N, fuses(b));
            ASSERT_TRUE(same_value(x.w(f, i, j), want)) << "f=" << f << " i=" << i << " j=" << j;
          }
          for (int64_t f = 1; f <= s.L; ++f) {
            ASSERT_TRUE(same_value(x.r(f, i, j), x.w(f, i, j)));
            ASSERT_TRUE(same_value(x.c(f, i, j), x.want_coherence(b, f, i, j)))
                << "f=" << f << " i=" << i << " j=" << j;
          }
        }
      x.expect_guards();
    }
}

// H2 divides by the transposed element as stored: with G(2,1) != conj(G(1,2))
// it is A(2)/G(2,1), not A(2) G(1,2)/|G(1,2)|^2.
TEST_P(FrfMatrix, H2TakesTheTransposedElementAsStored) {
  const Build b = build();
  Matrix x(1, 2, 1, 1);
  x.G = {{4, 0}, {3, -1}, {1, 2}, {6, 0}};  // (1,1,1) (1,2,1) (1,1,2) (1,2,2)
  x.A = {2, 5};
  x.type = 2;
  x.run(b);
  EXPECT_TRUE(same_value(x.w(1, 1, 2), {1.5, 0.5}));     // 5 / (3 - i)
  EXPECT_TRUE(same_value(x.w(1, 2, 1), {0.4, -0.8}));    // 2 / (1 + 2i)
  EXPECT_TRUE(same_value(x.w(1, 1, 1), {0.5, 0.0}));     // 2 / 4
  EXPECT_TRUE(same_value(x.r(1, 1, 2), {1.5, 0.5}));
}

// Hr on the diagonal divides an element by itself.
TEST_P(FrfMatrix, HrOnTheDiagonalIsOne) {
  const Build b = build();
  Matrix x(64, 3, 64, 7);
  x.G[(2 - 1) + (1 - 1) * x.M + (3 - 1) * x.M * x.N] = {0.0, 0.0};  // G(2, r=1, 3)
  x.type = 4;
  x.ref[1] = 1;
  x.run(b);
  for (int64_t i = 1; i <= 3; ++i)
    for (int64_t f = 1; f <= x.M; ++f) {
      const cplx h = x.w(f, i, i);
      if (i == 3 && f == 2) {
        EXPECT_TRUE(std::isnan(h.re) && std::isnan(h.im));
      } else if (b == Build::sse2) {
        ASSERT_TRUE(same_value(h, {1.0, 0.0})) << "f=" << f << " i=" << i;
      } else {
        ASSERT_NEAR(h.re, 1.0, 1e-15);
        ASSERT_NEAR(h.im, 0.0, 1e-15);
      }
    }
}

// Zero denominators are not tested: IEEE infinities and NaNs come out.
TEST_P(FrfMatrix, ZeroDenominatorsGiveInfinitiesAndNaNs) {
  const double inf = std::numeric_limits<double>::infinity();
  const Build b = build();
  auto make = [] {
    Matrix x(1, 2, 1, 3);
    x.G = {{1, 0}, {0, 0}, {-3, 0}, {2, 0}};  // (1,1,1) (1,2,1) (1,1,2) (1,2,2)
    x.A = {0, 4};                             // A(1) = 0
    return x;
  };
  Matrix h1 = make();
  h1.type = 1;
  h1.run(b);
  EXPECT_TRUE(same_value(h1.w(1, 1, 2), {-inf, std::nan("")}));  // -3/0, 0/0
  EXPECT_TRUE(same_value(h1.w(1, 1, 1), {inf, std::nan("")}));
  EXPECT_TRUE(same_value(h1.c(1, 1, 2), inf));   // 9 / 0
  EXPECT_TRUE(same_value(h1.c(1, 2, 1), std::nan("")));  // 0 / 0
  EXPECT_TRUE(same_value(h1.c(1, 2, 2), 0.25));

  for (uint8_t type : {2, 3}) {  // H2(1, 1, 2) = A(2) / G(2, 1) = 4 / 0
    Matrix x = make();
    x.type = type;
    x.run(b);
    const cplx h = x.w(1, 1, 2);
    EXPECT_TRUE(std::isnan(h.re) && std::isnan(h.im)) << int(type);
  }
  Matrix hr = make();
  hr.type = 4;
  hr.ref[1] = 2;  // Hr(1, 1, j) = G(2, j) / G(2, 1) = . / 0
  hr.run(b);
  EXPECT_TRUE(std::isnan(hr.w(1, 1, 2).re) && std::isnan(hr.w(1, 1, 2).im));
  EXPECT_TRUE(std::isnan(hr.w(1, 1, 1).re) && std::isnan(hr.w(1, 1, 1).im));
}

// No quotient is rescaled: |den|^2 overflows or underflows.
TEST_P(FrfMatrix, QuotientsAreNotRescaled) {
  const Build b = build();
  Matrix x(2, 1, 2, 5);
  x.G = {{1e200, 1e200}, {1e-170, -1e-170}};
  x.A = {1.0, 1.0};
  x.type = 2;
  x.run(b);
  EXPECT_TRUE(same_value(x.w(1, 1, 1), {0.0, -0.0}));  // 1e200 / inf
  EXPECT_TRUE(std::isinf(x.w(2, 1, 1).re) && std::isinf(x.w(2, 1, 1).im));  // 1e-170 / 0
}

// H3 sums before it halves: where H1 + H2 overflows the plain form is
// infinite; the lines the fused builds take four at a time stay finite.
TEST_P(FrfMatrix, H3SumsThenHalves) {
  const double big = 1.5e308;
  const double inf = std::numeric_limits<double>::infinity();
  const Build b = build();
  Matrix x(16, 2, 16, 9);
  for (int64_t f = 0; f < 16; ++f) {
    x.A[f] = 1.0;                    // A(1)
    x.A[16 + f] = big;               // A(2)
    x.G[f] = {1.0, 0.0};             // G(1, 1)
    x.G[16 + f] = {1.0, 0.0};        // G(2, 1)
    x.G[32 + f] = {big, 0.0};        // G(1, 2): H1(1, 2) = big
    x.G[48 + f] = {1.0, 0.0};        // G(2, 2); H2(1, 2) = A(2) / G(2, 1) = big
  }
  x.type = 3;
  x.run(b);
  int finite = 0;
  for (int64_t f = 1; f <= 16; ++f) {
    const double re = x.w(f, 1, 2).re;
    if (b == Build::sse2) {
      ASSERT_TRUE(same_value(re, inf)) << f;
    } else {
      ASSERT_TRUE(same_value(re, inf) || same_value(re, big)) << f;
      finite += re == big;
    }
    ASSERT_TRUE(same_value(x.w(f, 1, 1), {1.0, 0.0}));
  }
  if (b != Build::sse2) {
    EXPECT_GT(finite, 0);
  }
}

// Estimator types outside 1 to 4 run no estimator: coherence is written,
// frfWork keeps its contents and frfResult receives its old lines.
TEST_P(FrfMatrix, OtherTypesOnlyCopy) {
  const Build b = build();
  for (uint8_t type : {0, 5, 255}) {
    SCOPED_TRACE(testing::Message() << "type=" << int(type));
    Matrix x(7, 3, 4, 11);
    x.type = type;
    const auto old = x.W;
    x.run(b);
    for (size_t e = 0; e < old.size(); ++e) ASSERT_TRUE(same_value(x.W[e], old[e]));
    for (int64_t j = 1; j <= 3; ++j)
      for (int64_t i = 1; i <= 3; ++i)
        for (int64_t f = 1; f <= 4; ++f) {
          ASSERT_TRUE(same_value(x.r(f, i, j), x.w(f, i, j)));
          ASSERT_FALSE(same_value(x.c(f, i, j), kSentinel));
        }
    x.expect_guards();
  }
}

// N = 0 writes nothing; L = 0 still fills frfWork on all M lines.
TEST_P(FrfMatrix, NoChannelsOrNoLines) {
  const Build b = build();
  for (uint8_t type : {1, 2, 3, 4, 0}) {
    Matrix none(5, 0, 3, 1);
    none.W.assign(kGuard, {kSentinel, kSentinel});
    none.type = type;
    none.run(b);
    none.expect_guards();

    Matrix x(5, 2, 0, 2);
    x.type = type;
    x.ref[1] = 2;
    const auto old = x.W;
    x.run(b);
    x.expect_guards();
    for (int64_t e = 0; e < 5 * 4; ++e)
      EXPECT_EQ(same_value(x.W[e], old[e]), type == 0)
          << "type " << int(type) << " element " << e;
  }
}

// Every element depends on its own operands only: any thread count, the
// serial path included, gives the same bits.
TEST_P(FrfMatrix, ThreadCountDoesNotChangeResults) {
  const Build b = build();
  for (uint8_t type : {1, 2, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "type=" << int(type));
    Matrix start(37, 5, 20, 13);
    start.type = type;
    start.ref[1] = 3;
    expect_same_bits_for_thread_counts(start, {1, 2, 7, 8}, [&](Matrix& x) { x.run(b); },
                                       &Matrix::W, &Matrix::R, &Matrix::C);
  }
}

// A factor common to both inputs cancels; for a factor 2 exactly.
TEST_P(FrfMatrix, CommonFactorTwoCancelsExactly) {
  const Build b = build();
  for (uint8_t type : {1, 2, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "type=" << int(type));
    Matrix x(11, 3, 6, 17), y(11, 3, 6, 17);
    x.type = y.type = type;
    x.ref[1] = y.ref[1] = 2;
    for (cplx& v : y.G) v = {2 * v.re, 2 * v.im};
    for (double& v : y.A) v *= 2;
    x.run(b);
    y.run(b);
    for (size_t e = 0; e < x.W.size(); ++e) ASSERT_TRUE(same_value(x.W[e], y.W[e]));
    for (size_t e = 0; e < x.C.size(); ++e) ASSERT_TRUE(same_value(x.C[e], y.C[e]));
  }
}

}  // namespace
