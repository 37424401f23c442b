// vk_zwicker_octfilter's routine in every build this processor runs, against
// the band and smoothing sections written out in the arithmetic each build
// must use: states bit for bit, levels to the last bits of the logarithm,
// the same bits on every thread count, nothing written outside the rows.
#include <gtest/gtest.h>

#include <cmath>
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
constexpr int64_t kPad = 5;
constexpr int64_t kBands = 28;
constexpr double kScale = 2.4999999999999995e9;

// Sections of resonators and low-passes with poles inside the unit circle;
// a0 is set to a value the routine must ignore.
void fill_sections(double* block, int64_t rows, bool lowpass, std::mt19937& g) {
  std::uniform_real_distribution<double> r(0.5, 0.95), w(0.05, 2.5), b(-1.0, 1.0);
  for (int64_t s = 0; s < rows; ++s) {
    const double rad = r(g), ang = lowpass ? 0.02 : w(g);
    block[s] = lowpass ? 0.01 : b(g);
    block[rows + s] = lowpass ? 0.02 : 0.0;
    block[2 * rows + s] = lowpass ? 0.01 : -block[s];
    block[3 * rows + s] = -3.0;  // a0: never read
    block[4 * rows + s] = -2.0 * rad * std::cos(ang);
    block[5 * rows + s] = rad * rad;
  }
}

struct Bank {
  int64_t M, N, R;
  std::vector<double> x, levels, bc, gains, bs, sc, ss;
  Bank(int64_t M_, int64_t N_, std::mt19937& g) : M(M_), N(N_), R(M_ / 24) {
    std::normal_distribution<double> d;
    x.resize(M * N);
    for (auto& v : x) v = d(g);
    levels.assign(R * kBands * N + kPad, kGuard);
    bc.resize(18 * kBands);
    sc.resize(12 * kBands);
    gains.resize(kBands);
    for (int64_t t = 0; t < kBands; ++t) {
      fill_sections(bc.data() + 18 * t, 3, false, g);
      fill_sections(sc.data() + 12 * t, 2, true, g);
      gains[t] = 0.5 + 0.05 * double(t);
    }
    bs.assign(6 * N * kBands + kPad, kGuard);
    ss.assign(4 * N * kBands + kPad, kGuard);
    for (int64_t i = 0; i < 6 * N * kBands; ++i) bs[i] = 0.01 * d(g);
    for (int64_t i = 0; i < 4 * N * kBands; ++i) ss[i] = 0.01 * std::abs(d(g));
  }
  void run(Fn fn) {
    fn(x.data(), M, N, levels.data(), bc.data(), gains.data(), bs.data(), sc.data(), ss.data());
  }
};

// The bank as the equations give it: band t, channel k, sample m through
// the gain, three band sections, the square and two smoothing sections; the
// first sample of every group of 24 that has a row gives the level.
void reference(Bank& b, bool fused) {
  const SosRef ref{fused};
  for (int64_t t = 0; t < kBands; ++t)
    for (int64_t k = 0; k < b.N; ++k) {
      double* zb = b.bs.data() + 6 * (t * b.N + k);
      double* zs = b.ss.data() + 4 * (t * b.N + k);
      for (int64_t m = 0; m < b.M; ++m) {
        double v = b.gains[t] * b.x[k * b.M + m];
        for (int64_t s = 0; s < 3; ++s)
          v = ref.step(SosRef::section(b.bc.data() + 18 * t, 3, s).data(), v, zb[s], zb[3 + s],
                       true);
        double q = v * v;
        for (int64_t s = 0; s < 2; ++s)
          q = ref.step(SosRef::section(b.sc.data() + 12 * t, 2, s).data(), q, zs[s], zs[2 + s],
                       true);
        const int64_t r = m / 24;
        if (m % 24 == 0 && r < b.R)
          b.levels[k * kBands * b.R + t * b.R + r] =
              10.0 * std::log10((q < 1e-12 ? 1e-12 : q) * kScale);
      }
    }
}

// Levels agree to a few units in the last place (the builds take the vector
// logarithm); NaN matches NaN.
::testing::AssertionResult levels_agree(const std::vector<double>& got,
                                        const std::vector<double>& want, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    const double a = got[i], b = want[i];
    if (std::isnan(a) && std::isnan(b)) continue;
    if (!(std::abs(a - b) <= 4e-16 * std::abs(b) + 1e-300))
      return ::testing::AssertionFailure() << a << " vs " << b << " at element " << i;
  }
  return ::testing::AssertionSuccess();
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_zwicker_octfilter, sorvel::Scheme::two,
                     &sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE);
}

// M of 0, below 24, 24, one past it and not a multiple of 24; one and
// several channels; thread counts 1, 2, 7 and more than the bands.
TEST(Bank, TheBuildsArithmeticOnEveryThreadCount) {
  struct Case {
    int64_t M, N;
  } cases[] = {{0, 2}, {1, 1}, {23, 2}, {24, 1}, {25, 3}, {48, 2}, {100, 3}, {240, 1}};
  std::mt19937 g(5);
  for (const auto& b : builds())
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " M=" << c.M
                                        << " N=" << c.N);
      const Bank start(c.M, c.N, g);
      Bank want = start;
      reference(want, b.fused);
      std::vector<Bank> runs;
      for (int threads : {1, 2, 7, 31}) {
        ThreadCount tc(threads);
        Bank k = start;
        k.run(b.fn);
        const int64_t nl = start.R * kBands * c.N;
        EXPECT_TRUE(levels_agree(k.levels, want.levels, nl)) << threads << " threads";
        EXPECT_TRUE(same_array(k.bs, want.bs));
        EXPECT_TRUE(same_array(k.ss, want.ss));
        EXPECT_TRUE(guards_intact(k.levels, nl, kGuard));
        EXPECT_TRUE(guards_intact(k.bs, 6 * c.N * kBands, kGuard));
        EXPECT_TRUE(guards_intact(k.ss, 4 * c.N * kBands, kGuard));
        if (!runs.empty()) {
          EXPECT_TRUE(same_array(k.levels, runs[0].levels));
        }
        runs.push_back(std::move(k));
      }
    }
}

// Blocks of multiples of 24 with the states carried over give the levels
// and states of one call over the joined block, bit for bit.
TEST(Bank, SplitBlocksEqualOneBlock) {
  std::mt19937 g(9);
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    const int64_t N = 2;
    Bank whole(240, N, g);
    const Bank start = whole;
    whole.run(b.fn);
    std::vector<double> bs = start.bs, ss = start.ss, levels(whole.R * kBands * N);
    int64_t lo = 0;
    for (int64_t m : {24, 120, 96}) {
      const int64_t R = m / 24;
      std::vector<double> xp(m * N), lp(R * kBands * N);
      for (int64_t k = 0; k < N; ++k)
        for (int64_t i = 0; i < m; ++i) xp[k * m + i] = start.x[k * 240 + lo + i];
      b.fn(xp.data(), m, N, lp.data(), start.bc.data(), start.gains.data(), bs.data(),
           start.sc.data(), ss.data());
      for (int64_t k = 0; k < N; ++k)
        for (int64_t t = 0; t < kBands; ++t)
          for (int64_t r = 0; r < R; ++r)
            levels[k * kBands * whole.R + t * whole.R + lo / 24 + r] = lp[k * kBands * R + t * R + r];
      lo += m;
    }
    EXPECT_TRUE(same_array(levels.data(), whole.levels.data(), levels.size()));
    EXPECT_TRUE(same_array(bs, whole.bs));
    EXPECT_TRUE(same_array(ss, whole.ss));
  }
}

// A silent channel at rest shows the floor, -26.0206 dB, in every row; a
// smoothing output below the floor shows the floor too, and NaN stays NaN.
TEST(Bank, FloorAndNaN) {
  std::mt19937 g(3);
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    const int64_t N = 2, R = 3;
    Bank k(72, N, g);
    std::fill(k.x.begin(), k.x.begin() + 72, 0.0);
    std::fill(k.bs.begin(), k.bs.begin() + 6 * N * kBands, 0.0);
    std::fill(k.ss.begin(), k.ss.begin() + 4 * N * kBands, 0.0);
    k.x[72 + 10] = NAN;
    // Bands 5 and 6 smooth with zero coefficients: their first output is the
    // second section's z1, then 0.
    for (int64_t c = 0; c < 24; ++c) k.sc[12 * 4 + c] = 0.0;
    k.ss[4 * (4 * N) + 1] = -1.0;
    k.ss[4 * (5 * N) + 1] = 2.0;
    k.run(b.fn);
    const double floor_db = 10.0 * std::log10(1e-12 * kScale);
    EXPECT_NEAR(floor_db, -26.0206, 1e-4);
    for (int64_t t = 0; t < kBands; ++t)
      for (int64_t r = 0; r < R; ++r) {
        const double want = t == 5 && r == 0 ? 10.0 * std::log10(2.0 * kScale) : floor_db;
        EXPECT_NEAR(k.levels[t * R + r], want, 1e-13) << "band " << t + 1 << " row " << r;
        const double second = k.levels[kBands * R + t * R + r];
        EXPECT_EQ(std::isnan(second), r > 0) << "band " << t + 1 << " row " << r;
      }
  }
}

}  // namespace
