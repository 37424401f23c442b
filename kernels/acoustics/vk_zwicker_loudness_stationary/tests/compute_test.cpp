// vk_zwicker_loudness_stationary's routine in every build this processor
// runs: every spectrum against the scalar reference in the build's
// arithmetic, bit for bit, across the batches the routine takes them in;
// and against the published figures of ISO 532-1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_loudness.hpp"

namespace {

using namespace sorvel::loudness;
using sorvel::stationary_loudness::kBatch;
using sorvel::stationary_loudness::work_elements;
using sorvel::testing::RefLoudness;
using sorvel::testing::same_value;
using Fn = decltype(&sorvel::sse2::COMPUTE);

struct Fns {
  Fn fn;
};

std::vector<sorvel::testing::BuildWith<Fns>> builds() {
  return sorvel::testing::builds_with<Fns>({&sorvel::sse2::COMPUTE}, {&sorvel::avx2::COMPUTE},
                                           {&sorvel::avx512::COMPUTE});
}

constexpr double kGuard = -12345.0;

// One call over the columns of x (28 mean squares each); the outputs carry
// guard values past their end.
struct Call {
  std::vector<double> total, specific;
  Call(Fn fn, const std::vector<double>& x, bool diffuse, bool keep_specific) {
    const int64_t N = int64_t(x.size()) / kThirdOctaveBands;
    total.assign(N + 2, kGuard);
    if (keep_specific) specific.assign(kSteps * N + 2, kGuard);
    std::vector<double> work(work_elements(N) + 1);
    work.back() = kGuard;
    fn(x.data(), diffuse ? 0xFF : 0, N, total.data(), keep_specific ? specific.data() : nullptr,
       work.data());
    EXPECT_EQ(work.back(), kGuard) << "work memory overrun";
  }
};

// Mean squares of the levels L (dB re (20 uPa)^2).
std::vector<double> mean_squares(const std::vector<double>& L) {
  std::vector<double> x(L.size());
  for (size_t i = 0; i < L.size(); ++i) x[i] = std::pow(10.0, 0.1 * L[i]) * 4e-10;
  return x;
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  sorvel::testing::expect_build_table(sorvel::entry::vk_zwicker_loudness_stationary,
                                      sorvel::Scheme::four, &sorvel::sse2::COMPUTE,
                                      &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}

// Random spectra (levels from -40 to 130 dB, some zero, negative and NaN
// mean squares) in calls of 1 to 2 batches and a partial one: every total
// and every specific loudness column as the reference has it, bit for bit;
// the total the same with and without the specific loudness kept; nothing
// written past the outputs.
TEST(Compute, EverySpectrumAsTheReference) {
  std::mt19937 g(11);
  std::uniform_real_distribution<double> level(-40.0, 130.0);
  for (const auto& b : builds()) {
    const RefLoudness ref = RefLoudness::for_build(b.build);
    for (int64_t N : {int64_t(1), int64_t(2), kBatch - 1, kBatch, kBatch + 1, 2 * kBatch + 7}) {
      std::vector<double> x(kThirdOctaveBands * N);
      for (auto& v : x) v = std::pow(10.0, 0.1 * level(g)) * 4e-10;
      x[0] = 0.0;
      if (N > 1) x[kThirdOctaveBands + 3] = -1.0;
      if (N > 2) x[2 * kThirdOctaveBands + 20] = std::numeric_limits<double>::quiet_NaN();
      for (bool diffuse : {false, true}) {
        const Call with(b.fn, x, diffuse, true), without(b.fn, x, diffuse, false);
        for (int64_t k = 0; k < N; ++k) {
          double L[kThirdOctaveBands], core[kCriticalBands], pattern[kSteps];
          for (int t = 0; t < kThirdOctaveBands; ++t)
            L[t] = ref.band_level(x[k * kThirdOctaveBands + t]);
          ref.core_loudness(L, diffuse, core);
          const double total = ref.specific_loudness(core, pattern);
          ASSERT_TRUE(same_value(with.total[k], total))
              << sorvel::build_name(b.build) << " N=" << N << " k=" << k << ": "
              << with.total[k] << " vs " << total;
          ASSERT_TRUE(same_value(without.total[k], total));
          for (int s = 0; s < kSteps; ++s)
            ASSERT_TRUE(same_value(with.specific[k * kSteps + s], pattern[s])) << "step " << s;
        }
        EXPECT_EQ(with.total[N], kGuard);
        EXPECT_EQ(with.specific[kSteps * N], kGuard);
      }
    }
  }
}

// A spectrum gives the same bits wherever it lies among the others.
TEST(Compute, SpectraAreIndependentOfTheirPosition) {
  std::mt19937 g(5);
  std::uniform_real_distribution<double> level(0.0, 100.0);
  const int64_t N = 2 * kBatch + 5;
  for (const auto& b : builds()) {
    std::vector<double> one(kThirdOctaveBands);
    for (auto& v : one) v = std::pow(10.0, 0.1 * level(g)) * 4e-10;
    const Call alone(b.fn, one, true, true);
    std::vector<double> x(kThirdOctaveBands * N);
    for (auto& v : x) v = std::pow(10.0, 0.1 * level(g)) * 4e-10;
    for (int64_t k : {int64_t(0), int64_t(3), kBatch - 1, kBatch, N - 1})
      std::copy(one.begin(), one.end(), x.begin() + k * kThirdOctaveBands);
    const Call all(b.fn, x, true, true);
    for (int64_t k : {int64_t(0), int64_t(3), kBatch - 1, kBatch, N - 1}) {
      EXPECT_TRUE(same_value(all.total[k], alone.total[0])) << k;
      for (int s = 0; s < kSteps; ++s)
        ASSERT_TRUE(same_value(all.specific[k * kSteps + s], alone.specific[s]));
    }
  }
}

// ISO 532-1, Annex B.2, test signal 1: third-octave levels of a machinery
// noise in a free field, published as 83.2957 sone, to be met within 5 %.
TEST(Compute, PublishedTestSignal1) {
  const std::vector<double> L = {-60, -60, 78, 79, 89, 72, 80, 89, 75, 87, 85, 79, 86, 80,
                                 71,  70,  72, 71, 72, 74, 69, 65, 67, 77, 68, 58, 45, 30};
  for (const auto& b : builds()) {
    const Call c(b.fn, mean_squares(L), false, true);
    EXPECT_NEAR(c.total[0], 83.2957, 1e-3);
    EXPECT_GT(c.total[0], 79.13091);
    EXPECT_LT(c.total[0], 87.46049);
  }
}

// All the power of a 1 kHz tone of 40 dB in its third-octave band (critical
// band 9) in a free field, by hand: core loudness
// 0.0635 10^0.075 ((0.75 + 0.25 10^3.55)^0.25 - 1) = 0.33648 over the
// band's 1.3 Bark, then the slope of column 8 down through ranges 13 to 18,
// 0.927 sone in all (a real tone, whose filtered power reaches the
// neighbouring bands too, is 1 sone).
TEST(Compute, OneKilohertzBandAt40dB) {
  std::vector<double> L(kThirdOctaveBands, -100.0);
  L[16] = 40.0;
  const double c = 0.0635 * std::pow(10.0, 0.075) *
                   (std::pow(0.75 + 0.25 * std::pow(10.0, 3.55), 0.25) - 1.0);
  const double floors[] = {0.3, 0.22, 0.15, 0.1, 0.035, 0.0};
  const double slopes[] = {0.22, 0.17, 0.11, 0.08, 0.05, 0.02};
  double want = 1.3 * c, n = c;
  for (int i = 0; i < 6; ++i) {
    want += 0.5 * (n + floors[i]) * (n - floors[i]) / slopes[i];
    n = floors[i];
  }
  EXPECT_NEAR(c, 0.33648, 1e-5);
  EXPECT_NEAR(want, 0.927, 1e-3);
  for (const auto& b : builds()) {
    const Call k(b.fn, mean_squares(L), false, true);
    EXPECT_NEAR(k.total[0], want, 1e-12);
    EXPECT_NEAR(k.specific[79], c, 1e-13);  // steps 80 to 92: band 9
    EXPECT_NEAR(k.specific[91], c, 1e-13);
    EXPECT_NEAR(k.specific[92], c - 0.1 * 0.22, 1e-13);  // the slope's first step
    EXPECT_EQ(k.specific[78], 0.0);
  }
}

// N = 0 writes nothing.
TEST(Compute, NoSpectraWriteNothing) {
  for (const auto& b : builds()) {
    const Call c(b.fn, {}, false, true);
    EXPECT_EQ(c.total, std::vector<double>(2, kGuard));
    EXPECT_EQ(c.specific, std::vector<double>(2, kGuard));
  }
}

// The builds this processor cannot execute are reported here as skipped.
TEST(Compute, BuildsThisProcessorCannotRun) {
  const std::string missing = sorvel::testing::unrunnable_builds();
  if (!missing.empty()) GTEST_SKIP() << "not run on this processor: " << missing;
}

}  // namespace
