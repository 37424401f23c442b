// vk_biquad's routine in every build this processor runs, against the
// section equations written out in the arithmetic each build must use:
// outputs and states bit for bit, whatever the thread count, nothing written
// outside the arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_sos.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using namespace sorvel::testing;
using Fn = decltype(&sorvel::sse2::COMPUTE);

auto builds() { return two_builds<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }

constexpr double kGuard = -4242.0;
constexpr int64_t kPad = 3;

// Stable sections with poles inside the unit circle, a0 set to a value the
// routine must ignore.
std::vector<double> sections(int64_t nsec, std::mt19937& g) {
  std::uniform_real_distribution<double> r(0.2, 0.9), phi(0.1, 3.0), b(-1.0, 1.0);
  std::vector<double> c(nsec * 6);
  for (int64_t s = 0; s < nsec; ++s) {
    const double rad = r(g), ang = phi(g);
    c[s] = b(g);
    c[nsec + s] = b(g);
    c[2 * nsec + s] = b(g);
    c[3 * nsec + s] = 17.0;  // a0: never read
    c[4 * nsec + s] = -2.0 * rad * std::cos(ang);
    c[5 * nsec + s] = rad * rad;
  }
  return c;
}

struct Call {
  int64_t M, N, nsec;
  std::vector<double> x, coef, gains, states, y;
  Call(int64_t M_, int64_t N_, int64_t nsec_, int64_t K, std::mt19937& g)
      : M(M_), N(N_), nsec(nsec_) {
    std::normal_distribution<double> d;
    x.assign(M * N + kPad, kGuard);
    for (int64_t i = 0; i < M * N; ++i) x[i] = d(g);
    coef = sections(nsec, g);
    for (int64_t i = 0; i < K; ++i) gains.push_back(0.5 + 0.25 * double(i));
    states.assign(2 * nsec * N + kPad, kGuard);
    for (int64_t i = 0; i < 2 * nsec * N; ++i) states[i] = 0.1 * d(g);
    y.assign(M * N + kPad, kGuard);
  }
  // Runs `fn` with the first K gains (K already at most nsec + 1).
  void run(Fn fn, bool in_place = false) {
    const int64_t K = std::min<int64_t>(int64_t(gains.size()), nsec + 1);
    double* out = in_place ? x.data() : y.data();
    fn(out, x.data(), M, N, coef.data(), nsec, gains.data(), K, states.data());
  }
};

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_biquad, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

// Sizes around the pass of four sections (one, several and a short last
// group), no sections, gains fewer than, equal to and more than nsec + 1,
// M and N of 0 and 1: outputs and states as the reference has them, guards
// untouched, in place as out of place.
TEST(Cascade, TheBuildsArithmeticOnEveryThreadCount) {
  struct Case {
    int64_t M, N, nsec, K;
  } cases[] = {{0, 3, 2, 1},  {6, 0, 2, 1},  {1, 1, 1, 0},   {17, 3, 2, 3},  {40, 2, 4, 5},
               {33, 4, 5, 2}, {25, 3, 9, 12}, {64, 5, 0, 1}, {10, 2, 3, 0},  {200, 9, 8, 9}};
  std::mt19937 g(7);
  for (const auto& b : builds())
    for (const Case& c : cases)
      for (bool in_place : {false, true}) {
        SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " M=" << c.M
                                          << " N=" << c.N << " nsec=" << c.nsec << " K=" << c.K
                                          << (in_place ? " in place" : ""));
        const Call start(c.M, c.N, c.nsec, c.K, g);
        std::vector<double> want_y, want_z = start.states;
        SosRef{b.fused}.cascade(start.x, c.M, c.N, start.coef, c.nsec, start.gains, want_z,
                                want_y);
        for (int threads : {1, 2, 7, int(c.N) + 3}) {
          ThreadCount tc(threads);
          Call k = start;
          k.run(b.fn, in_place);
          const std::vector<double>& got = in_place ? k.x : k.y;
          EXPECT_TRUE(same_array(got.data(), want_y.data(), c.M * c.N)) << threads << " threads";
          EXPECT_TRUE(same_array(k.states.data(), want_z.data(), 2 * c.nsec * c.N));
          EXPECT_TRUE(guards_intact(got, c.M * c.N, kGuard));
          EXPECT_TRUE(guards_intact(k.states, 2 * c.nsec * c.N, kGuard));
          if (!in_place) {
            EXPECT_TRUE(same_array(k.x, start.x));
          }
        }
      }
}

// A block filtered in two calls with the states carried over equals one
// call over the whole block, bit for bit, wherever the split falls.
TEST(Cascade, SplitBlocksEqualOneBlock) {
  std::mt19937 g(11);
  const int64_t M = 97, N = 3;
  for (const auto& b : builds())
    for (int64_t nsec : {1, 4, 6})
      for (int64_t split : {0, 1, 48, 96}) {
        SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " nsec=" << nsec
                                          << " split=" << split);
        Call whole(M, N, nsec, nsec + 1, g);
        const std::vector<double> x = whole.x, z0 = whole.states;
        whole.run(b.fn);
        std::vector<double> y(M * N), z = z0;
        for (auto [lo, hi] : {std::pair<int64_t, int64_t>{0, split}, {split, M}}) {
          const int64_t m = hi - lo;
          std::vector<double> xp(m * N), yp(m * N);
          for (int64_t c = 0; c < N; ++c)
            for (int64_t i = 0; i < m; ++i) xp[c * m + i] = x[c * M + lo + i];
          b.fn(yp.data(), xp.data(), m, N, whole.coef.data(), nsec, whole.gains.data(), nsec + 1,
               z.data());
          for (int64_t c = 0; c < N; ++c)
            for (int64_t i = 0; i < m; ++i) y[c * M + lo + i] = yp[c * m + i];
        }
        EXPECT_TRUE(same_array(y.data(), whole.y.data(), M * N));
        EXPECT_TRUE(same_array(z.data(), whole.states.data(), 2 * nsec * N));
      }
}

// An identity section gives g(2) (g(1) x); infinities and NaNs flow through
// and spread into the later samples of their own channel only.
TEST(Cascade, IdentityGainsAndSpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    const std::vector<double> x = {1.5, -2.0, 0.25, 3.0, 7.0, -1.0};
    std::vector<double> y(6), coef = {1, 0, 0, 1, 0, 0}, gains = {2.0, -0.5}, z(4, 0.0);
    b.fn(y.data(), x.data(), 3, 2, coef.data(), 1, gains.data(), 2, z.data());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(y[i], -0.5 * (2.0 * x[i]));

    std::vector<double> xs = {1.0, NAN, 1.0, 1.0, 1.0, 1.0, inf, 0.0};
    std::vector<double> c2 = {0.5, 0.5, 0.0, 1.0, 0.0, 0.0}, z2(4, 0.0), y2(8);
    b.fn(y2.data(), xs.data(), 4, 2, c2.data(), 1, nullptr, 0, z2.data());
    EXPECT_EQ(y2[0], 0.5);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(std::isnan(y2[i])) << i;
    EXPECT_EQ(y2[4], 0.5);
    EXPECT_EQ(y2[5], 1.0);
    EXPECT_EQ(y2[6], inf);
    EXPECT_TRUE(std::isnan(y2[7]));  // 0 inf in the feedback of the state
  }
}

}  // namespace
