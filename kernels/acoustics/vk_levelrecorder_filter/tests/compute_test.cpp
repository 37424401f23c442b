// vk_levelrecorder_filter's routine in every build this processor runs,
// against the cascade and then the time weighting written out in the
// arithmetic each build must use: mean squares and states bit for bit on
// every thread count, statistics to the last bit of single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_level.hpp"
#include "sorvel_test_sos.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using namespace sorvel::testing;
using Fn = decltype(&sorvel::sse2::COMPUTE);

auto builds() { return two_builds<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }

constexpr double kGuard = -4242.0;
constexpr int64_t kPad = 3;

struct Rec {
  int64_t M, N, nsec;
  std::vector<double> x, y, coef, gains, z, state, work;
  std::vector<float> stats;
  Rec(int64_t M_, int64_t N_, int64_t nsec_, int64_t K, std::mt19937& g)
      : M(M_), N(N_), nsec(nsec_) {
    std::normal_distribution<double> d;
    std::uniform_real_distribution<double> r(0.3, 0.9), w(0.1, 3.0);
    x.resize(M * N);
    for (auto& v : x) v = d(g);
    y.assign(M * N + kPad, kGuard);
    coef.resize(6 * nsec);
    for (int64_t s = 0; s < nsec; ++s) {
      const double rad = r(g);
      for (int c : {0, 1, 2}) coef[c * nsec + s] = d(g);
      coef[3 * nsec + s] = 5.0;  // a0: never read
      coef[4 * nsec + s] = -2.0 * rad * std::cos(w(g));
      coef[5 * nsec + s] = rad * rad;
    }
    for (int64_t i = 0; i < K; ++i) gains.push_back(1.5 - 0.25 * double(i));
    z.assign(2 * nsec * N + kPad, kGuard);
    for (int64_t i = 0; i < 2 * nsec * N; ++i) z[i] = 0.1 * d(g);
    state.assign(2 * N + kPad, kGuard);
    for (int64_t j = 0; j < N; ++j) state[2 * j] = std::abs(d(g));
    work.assign(3 * N + 1, 0.0);
    stats.assign(3 * N + kPad, -7.0f);
  }
  void run(Fn fn, double p, double q, bool with_stats = true) {
    const int64_t K = std::min<int64_t>(int64_t(gains.size()), nsec + 1);
    fn(x.data(), y.data(), M, N, coef.data(), nsec, gains.data(), K, z.data(), p, q,
       state.data(), with_stats ? stats.data() : nullptr, work.data());
  }
};

// Filter first, weight afterwards, as the equations give it.
void reference(const Rec& r, bool fused, double p, double q, std::vector<double>& y,
               std::vector<double>& z, std::vector<double>& state, std::vector<float>& stats) {
  std::vector<double> u;
  z = r.z;
  state = r.state;
  SosRef{fused}.cascade(r.x, r.M, r.N, r.coef, r.nsec, r.gains, z, u);
  LevelRef{fused}.record(u, r.M, r.N, p, q, state, y, stats);
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_levelrecorder_filter, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
}

// One pass of sections, several passes, none; gains fewer and more than
// nsec + 1; M and N of 0 and 1; thread counts 1, 2, 7 and more than the
// channels give the reference's bits; nothing past the arrays changes.
TEST(FilteredLevel, TheBuildsArithmeticOnEveryThreadCount) {
  struct Case {
    int64_t M, N, nsec, K;
  } cases[] = {{1, 1, 1, 0},  {33, 3, 2, 1},  {64, 4, 4, 6}, {50, 2, 7, 3},
               {0, 3, 2, 1},  {9, 0, 2, 1},   {40, 5, 0, 0}, {500, 9, 3, 4}};
  std::mt19937 g(21);
  for (const auto& b : builds())
    for (const Case& c : cases)
      for (bool with_stats : {true, false}) {
        SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " M=" << c.M
                                          << " N=" << c.N << " nsec=" << c.nsec << " K="
                                          << c.K << (with_stats ? " stats" : ""));
        const Rec start(c.M, c.N, c.nsec, c.K, g);
        std::vector<double> y, z, state;
        std::vector<float> stats;
        reference(start, b.fused, 0.02, 1000.0, y, z, state, stats);
        for (int threads : {1, 2, 7, int(c.N) + 2}) {
          ThreadCount tc(threads);
          Rec k = start;
          k.run(b.fn, 0.02, 1000.0, with_stats);
          SCOPED_TRACE(::testing::Message() << threads << " threads");
          expect_recording(k.y, k.state, k.stats, y, state, with_stats ? &stats : nullptr, kGuard,
                           -7.0f);
          EXPECT_TRUE(same_array(k.z, z));
          EXPECT_TRUE(same_array(k.x, start.x));
        }
      }
}

// Two consecutive blocks with both states carried over give the mean
// squares of one call over the joined block, bit for bit.
TEST(FilteredLevel, SplitBlocksEqualOneBlock) {
  std::mt19937 g(6);
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    const int64_t M = 120, N = 2, nsec = 5;
    Rec whole(M, N, nsec, 3, g);
    const Rec start = whole;
    whole.run(b.fn, 0.125, 4000.0);
    std::vector<double> z = start.z, state = start.state, y(M * N), work(3 * N);
    std::vector<float> stats(3 * N);
    int64_t lo = 0;
    for (int64_t m : {59, 0, 61}) {
      std::vector<double> xp(m * N), yp(m * N);
      for (int64_t j = 0; j < N; ++j)
        for (int64_t i = 0; i < m; ++i) xp[j * m + i] = start.x[j * M + lo + i];
      b.fn(xp.data(), yp.data(), m, N, start.coef.data(), nsec, start.gains.data(), 3, z.data(),
           0.125, 4000.0, state.data(), stats.data(), work.data());
      for (int64_t j = 0; j < N; ++j)
        for (int64_t i = 0; i < m; ++i) y[j * M + lo + i] = yp[j * m + i];
      lo += m;
    }
    EXPECT_TRUE(same_array(y.data(), whole.y.data(), M * N));
    EXPECT_TRUE(same_array(z, whole.z));
    EXPECT_TRUE(same_array(state, whole.state));
  }
}

}  // namespace
