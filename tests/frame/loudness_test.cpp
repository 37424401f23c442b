// The loudness steps both loudness kernels share, in every build this
// processor runs: against the scalar reference in the build's arithmetic,
// lane by lane, and against the method's own figures and closed forms at the
// edges of its tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "frame/loudness_probe.hpp"
#include "sorvel/acoustics/loudness_tables.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_loudness.hpp"

namespace {

using namespace sorvel::loudness;
using sorvel::Build;
using sorvel::testing::RefLoudness;
using sorvel::testing::same_value;

struct Fns {
  decltype(&sorvel::sse2::probe_band_levels) band_levels;
  decltype(&sorvel::sse2::probe_core_loudness) core_loudness;
  decltype(&sorvel::sse2::probe_specific_loudness) specific_loudness;
  decltype(&sorvel::sse2::probe_core_work_columns) work_columns;
};

std::vector<sorvel::testing::BuildWith<Fns>> builds() {
  namespace sse2 = sorvel::sse2;
  namespace avx2 = sorvel::avx2;
  namespace avx512 = sorvel::avx512;
  return sorvel::testing::builds_with<Fns>(
      {&sse2::probe_band_levels, &sse2::probe_core_loudness, &sse2::probe_specific_loudness,
       &sse2::probe_core_work_columns},
      {&avx2::probe_band_levels, &avx2::probe_core_loudness, &avx2::probe_specific_loudness,
       &avx2::probe_core_work_columns},
      {&avx512::probe_band_levels, &avx512::probe_core_loudness,
       &avx512::probe_specific_loudness, &avx512::probe_core_work_columns});
}

constexpr double kQuiet = -300.0;  // a level whose power vanishes beside any other

// Core loudness of one spectrum of levels through the build's lane routine.
std::vector<double> core_of(const Fns& f, std::vector<double> L, bool diffuse) {
  std::vector<double> core(kCriticalBands), work(size_t(f.work_columns()));
  f.core_loudness(L.data(), 1, 1, diffuse, core.data(), 1, work.data());
  return core;
}

// A spectrum at kQuiet with the given bands (from 1) at the given levels.
std::vector<double> spectrum(std::initializer_list<std::pair<int, double>> bands) {
  std::vector<double> L(kThirdOctaveBands, kQuiet);
  for (auto [t, v] : bands) L[t - 1] = v;
  return L;
}

// The core loudness of a critical band with threshold ltq and correction
// dcb at core level le, before the band-1 correction, by the closed form.
double closed_core(double ltq, double dcb, double le) {
  if (!(le > ltq)) return 0.0;
  const double x = le - dcb - ltq;
  return std::max(0.0, 0.0635 * std::pow(10.0, 0.025 * ltq) *
                           (std::pow(0.75 + 0.25 * std::pow(10.0, 0.1 * x), 0.25) - 1.0));
}

// Random spectra from silence to very loud, with every tenth level on a
// range limit of the low-frequency correction or a threshold: lane after
// lane against the reference, bit for bit, in columns of 1, 2, 5 and 37
// lanes (full vectors and padded tails), each lane's value the same
// wherever it lies in its column.
TEST(LoudnessSteps, LanesMatchTheReferenceBitForBit) {
  std::mt19937 g(532);
  std::uniform_real_distribution<double> level(-30.0, 140.0);
  for (const auto& b : builds()) {
    const RefLoudness ref = RefLoudness::for_build(b.build);
    for (int64_t n : {1, 2, 5, 37}) {
      for (bool diffuse : {false, true}) {
        const int64_t ld = n + 3;  // columns longer than the lanes in use
        std::vector<double> L(kThirdOctaveBands * ld, 1e300), core(kCriticalBands * ld, -7.0);
        std::vector<double> work(size_t(b.work_columns() * ld));
        for (int64_t i = 0; i < n; ++i)
          for (int t = 0; t < kThirdOctaveBands; ++t) {
            double v = std::round(level(g) * 4) / 4;
            if (g() % 10 == 0)
              v = t < kLowBands ? kRap[g() % kRapRows] - kDll[g() % kRapRows][t]
                                : kLtq[t < 11 ? 0 : t - 8] + kA0[t < 11 ? 0 : t - 8];
            L[t * ld + i] = v;
          }
        const auto L0 = L;
        b.core_loudness(L.data(), ld, n, diffuse, core.data(), ld, work.data());
        EXPECT_EQ(L, L0) << "levels changed";
        for (int64_t i = 0; i < n; ++i) {
          double Li[kThirdOctaveBands], want[kCriticalBands];
          for (int t = 0; t < kThirdOctaveBands; ++t) Li[t] = L0[t * ld + i];
          ref.core_loudness(Li, diffuse, want);
          for (int c = 0; c < kCriticalBands; ++c)
            ASSERT_TRUE(same_value(core[c * ld + i], want[c]))
                << sorvel::build_name(b.build) << " n=" << n << " lane " << i << " band " << c + 1
                << ": " << core[c * ld + i] << " vs " << want[c];
          double pattern[kSteps], want_pattern[kSteps];
          const double total = b.specific_loudness(core.data() + i, ld, pattern);
          const double want_total = ref.specific_loudness(want, want_pattern);
          ASSERT_TRUE(same_value(total, want_total)) << total << " vs " << want_total;
          for (int s = 0; s < kSteps; ++s) ASSERT_TRUE(same_value(pattern[s], want_pattern[s]));
          // The same spectrum alone in a column of one.
          std::vector<double> one(kThirdOctaveBands);
          for (int t = 0; t < kThirdOctaveBands; ++t) one[t] = L0[t * ld + i];
          const auto alone = core_of(b, one, diffuse);
          for (int c = 0; c < kCriticalBands; ++c)
            ASSERT_TRUE(same_value(alone[c], core[c * ld + i]));
        }
        for (int64_t i = n; i < ld; ++i)
          for (int c = 0; c < kCriticalBands; ++c) ASSERT_EQ(core[c * ld + i], -7.0);
      }
    }
  }
}

// Mean squares at or below 1e-12 Pa^2 give -26.0206 dB, 4e-10 Pa^2
// ((20 uPa)^2) 0 dB, 1 Pa^2 93.9794 dB; NaN stays NaN.
TEST(LoudnessSteps, BandLevels) {
  const double x[] = {0.0, -1.0, 1e-13, 1e-12, 4e-10, 1.0, 0.25, std::nan("")};
  const double want[] = {-26.0206, -26.0206, -26.0206, -26.0206, 0.0, 93.9794, 87.9588, 0.0};
  for (const auto& b : builds()) {
    const RefLoudness ref = RefLoudness::for_build(b.build);
    double y[8];
    b.band_levels(x, y, 8);
    for (int i = 0; i < 7; ++i) {
      EXPECT_NEAR(y[i], want[i], 1e-4) << "x = " << x[i];
      EXPECT_TRUE(same_value(y[i], ref.band_level(x[i])));
    }
    EXPECT_TRUE(std::isnan(y[7]));
  }
}

// Silence (every level -26.02 dB): no core loudness, a zero pattern, total 0.
TEST(LoudnessSteps, SilenceHasNoLoudness) {
  for (const auto& b : builds())
    for (bool diffuse : {false, true}) {
      const auto core = core_of(b, std::vector<double>(kThirdOctaveBands, -26.0206), diffuse);
      for (double c : core) EXPECT_EQ(c, 0.0);
      double pattern[kSteps];
      EXPECT_EQ(b.specific_loudness(core.data(), 1, pattern), 0.0);
      for (double p : pattern) EXPECT_EQ(p, 0.0);
    }
}

// The rows of the low-frequency correction in band 1 (its range limits at
// 77, 84, 92, 96, 103, 110, 118 and 135 dB, row 8 above): the core loudness
// of band 1 alone is that of the corrected level, by the closed form, with
// the band-1 factor applied.
TEST(LoudnessSteps, LowFrequencyCorrectionRowsOfBand1) {
  const std::pair<double, double> cases[] = {
      {77.0, 45.0},  {77.5, 48.5}, {84.0, 55.0},  {84.5, 57.5},  {92.0, 65.0},
      {92.5, 67.5},  {96.0, 71.0}, {96.5, 73.5},  {103.0, 80.0}, {110.0, 90.0},
      {118.0, 100.0}, {120.0, 105.0}, {135.0, 120.0}, {136.0, 121.0}, {150.0, 135.0}};
  for (const auto& b : builds())
    for (auto [level, corrected] : cases) {
      const double c = closed_core(30, -0.25, corrected);
      const double korry = 0.4 + 0.32 * std::pow(c, 0.2);
      const double want = korry < 1 ? korry * c : c;
      EXPECT_NEAR(core_of(b, spectrum({{1, level}}), false)[0], want, 1e-12 * want)
          << level << " dB";
    }
}

// Core levels on the threshold give no core loudness, just above it some;
// free and diffuse field differ only by DDF, so the bands without one
// (critical bands 1, 2 and 11) agree in both.
TEST(LoudnessSteps, ThresholdAndFieldType) {
  for (const auto& b : builds()) {
    // Critical band 20 (third-octave band 28): A0 = 12, DDF = 4, LTQ = 3.
    EXPECT_EQ(core_of(b, spectrum({{28, 15.0}}), false)[19], 0.0);
    EXPECT_EQ(core_of(b, spectrum({{28, 11.0}}), true)[19], 0.0);
    EXPECT_GT(core_of(b, spectrum({{28, 15.000001}}), false)[19], 0.0);
    // Critical band 4 (third-octave band 12): LTQ = 8.
    EXPECT_EQ(core_of(b, spectrum({{12, 8.0}}), false)[3], 0.0);
    EXPECT_GT(core_of(b, spectrum({{12, 8.000001}}), false)[3], 0.0);

    for (int t = 1; t <= kThirdOctaveBands; ++t) {
      const auto L = spectrum({{t, 70.0}});
      const auto free = core_of(b, L, false), diffuse = core_of(b, L, true);
      const int c = t <= 6 ? 1 : t <= 9 ? 2 : t <= 11 ? 3 : t - 8;
      for (int k = 1; k <= kCriticalBands; ++k) {
        if (k != c) {
          EXPECT_EQ(free[k - 1], 0.0);
          EXPECT_EQ(diffuse[k - 1], 0.0);
        } else if (kDdf[k - 1] == 0.0) {
          EXPECT_EQ(free[k - 1], diffuse[k - 1]) << "band " << t;
        } else {
          EXPECT_NE(free[k - 1], diffuse[k - 1]) << "band " << t;
        }
      }
    }
    // Above the threshold a core level takes the closed form: 70 dB in
    // third-octave band 17 (critical band 9), in both fields.
    EXPECT_NEAR(core_of(b, spectrum({{17, 70.0}}), false)[8], closed_core(3, 1.5, 70.0), 1e-13);
    EXPECT_NEAR(core_of(b, spectrum({{17, 70.0}}), true)[8], closed_core(3, 1.5, 73.0), 1e-13);
  }
}

// The band-1 factor 0.4 + 0.32 N1^0.2 reaches 1 at N1 = (0.6/0.32)^5 =
// 23.1743 sone per Bark: above, band 1 keeps its value; below, it is
// scaled; 0 stays 0.  Band 1 alone is fed through third-octave band 6,
// which has no low-frequency correction.
TEST(LoudnessSteps, Band1FactorLimit) {
  EXPECT_NEAR(std::pow(0.6 / 0.32, 5), 23.1743, 1e-4);
  for (const auto& b : builds()) {
    int below = 0, above = 0;
    for (double level = 60.0; level <= 130.0; level += 0.5) {
      const double c = closed_core(30, -0.25, level);
      const double got = core_of(b, spectrum({{6, level}}), false)[0];
      if (c > 23.1744) {
        EXPECT_NEAR(got, c, 1e-12 * c) << level;
        ++above;
      } else if (c < 23.1742) {
        EXPECT_NEAR(got, (0.4 + 0.32 * std::pow(c, 0.2)) * c, 1e-12 * (1 + c)) << level;
        if (c > 0) { EXPECT_LT(got, c); }
        ++below;
      }
    }
    EXPECT_GT(below, 10);
    EXPECT_GT(above, 10);
  }
}

// The curve the upper slopes draw for core loudness in bands 9 and up,
// sampled independently: the value at z of a slope that leaves v at z0, with
// the steepness of slope column 8 as the method prints it while the value
// lies in each range.
constexpr double kRangeFloor[18] = {21.5, 18,   15.1, 11.5, 9,    6.1,  4.4, 3.1,   2.13,
                                    1.36, 0.82, 0.42, 0.3,  0.22, 0.15, 0.1, 0.035, 0};
constexpr double kColumn8[18] = {5.5,  4.5,  3.9,  3.2,  2.7,  2.2,  1.7,  1.3,  1.1,
                                 0.82, 0.62, 0.42, 0.22, 0.17, 0.11, 0.08, 0.05, 0.02};
double slope_at(double v, double z0, double z) {
  double n = v, at = z0;
  int j = 0;
  while (kRangeFloor[j] > n) ++j;
  for (;; ++j) {
    const double s = kColumn8[j], lo = kRangeFloor[j];
    const double dz = (n - lo) / s;
    if (at + dz >= z) return n - (z - at) * s;
    at += dz;
    n = lo;
    if (j == 17) return 0.0;
  }
}

// Core loudness in one critical band b (from 1) alone: the pattern holds its
// value over the band's steps, 0 below, the slope above, and the total is
// the area under that curve.  1 sone per Bark in band 12 falls through
// every range below it (row 17's slope 0.05 in column 8 included) and
// reaches 0 at 20.4 Bark.  Band 20 at 4 sone per Bark reaches into steps
// 237 to 240 only through its slope.
TEST(LoudnessSteps, SingleBandPatternAndArea) {
  for (const auto& b : builds()) {
    for (auto [band, v] : {std::pair{12, 1.0}, {15, 3.0}, {10, 25.0}, {20, 4.0}}) {
      double core[kCriticalBands] = {};
      core[band - 1] = v;
      double pattern[kSteps];
      const double total = b.specific_loudness(core, 1, pattern);
      const double z0 = 0.1 * double(kZup[band] - 1);  // upper edge of the band
      double area = 0.1 * double(kZup[band] - kZup[band - 1]) * v;
      // Area under the slope: each range's trapezoid, cut at 24 Bark.
      const int steps = 4000;
      const double h = (24.0 - z0) / steps;
      for (int i = 0; i < steps; ++i)
        area += 0.5 * h * (slope_at(v, z0, z0 + i * h) + slope_at(v, z0, z0 + (i + 1) * h));
      EXPECT_NEAR(total, area, 1e-5 * area) << "band " << band;
      for (int s = 1; s <= kSteps; ++s) {
        const double z = 0.1 * s;
        double want = 0.0;
        if (s >= kZup[band - 1] && s < kZup[band]) want = v;
        if (s >= kZup[band]) want = slope_at(v, z0, z);
        EXPECT_NEAR(pattern[s - 1], want, 1e-12) << "band " << band << " step " << s;
      }
      if (band == 20) { EXPECT_GT(pattern[kSteps - 1], 0.0); }
      if (band == 12) {
        EXPECT_GT(pattern[202], 0.0);  // step 203, z = 20.3
        EXPECT_EQ(pattern[204], 0.0);  // step 205, z = 20.5
      }
    }
  }
}

// The first step of a slope, where the table's entries show singly: band 5
// alone at 0.4 sone per Bark falls into band 6 (column 5) through range 13,
// whose slope is 0.22; band 12 alone at 0.09 falls into band 13 (column 8)
// through range 17, whose slope is 0.05; band 2 alone at 20 falls into band
// 3 (column 2) through range 2, slope 7.5.
TEST(LoudnessSteps, FirstStepOfASlope) {
  const struct {
    int band;
    double v;
    int step;
    double want;
  } cases[] = {{5, 0.4, 45, 0.4 - 0.1 * 0.22}, {12, 0.09, 139, 0.09 - 0.1 * 0.05},
               {2, 20.0, 19, 20.0 - 0.1 * 7.5}};
  for (const auto& b : builds())
    for (const auto& c : cases) {
      double core[kCriticalBands] = {};
      core[c.band - 1] = c.v;
      double pattern[kSteps];
      b.specific_loudness(core, 1, pattern);
      EXPECT_NEAR(pattern[c.step - 1], c.want, 1e-15) << "band " << c.band;
      EXPECT_EQ(pattern[c.step - 2], c.v);
    }
}

// Where every critical band's core loudness begins, as a level of the
// third-octave band that feeds it (bands 1 to 3 through third-octave bands
// 6, 9 and 11, which have no low-frequency correction): at the threshold
// LTQ + A0 (less DDF in a diffuse field) where DCB is 0 or negative, and
// DCB above it where DCB is positive.  0.01 dB below that level no core
// loudness, 0.01 dB above it some.
TEST(LoudnessSteps, OnsetOfEveryCriticalBand) {
  const struct {
    int third_octave;
    double free, diffuse;
  } cases[] = {{6, 30, 30},     {9, 18, 18},      {11, 12, 11.5},   {12, 8, 7.1},
               {13, 7, 5.8},    {14, 6, 4.4},     {15, 5.5, 3.2},   {16, 5.1, 2.3},
               {17, 4.5, 1.5},  {18, 4.7, 2.7},   {19, 4.3, 4.3},   {20, 3.2, 4.6},
               {21, 1.5, 3.5},  {22, -0.8, 1.1},  {23, -1.2, -0.2}, {24, 0.2, -0.3},
               {25, 2.3, -0.7}, {26, 5.5, 1.5},   {27, 8, 3.7},     {28, 15, 11}};
  for (const auto& b : builds())
    for (int i = 0; i < kCriticalBands; ++i) {
      const auto& c = cases[i];
      for (bool diffuse : {false, true}) {
        const double onset = diffuse ? c.diffuse : c.free;
        EXPECT_EQ(core_of(b, spectrum({{c.third_octave, onset - 0.01}}), diffuse)[i], 0.0)
            << "critical band " << i + 1 << (diffuse ? " diffuse" : " free");
        EXPECT_GT(core_of(b, spectrum({{c.third_octave, onset + 0.01}}), diffuse)[i], 0.0)
            << "critical band " << i + 1 << (diffuse ? " diffuse" : " free");
      }
    }
}

// A slope that meets the next band's value inside a step ends there: that
// step keeps its band's value.  Band 12 at 1 and band 13 at 0.5: the slope
// from 13.8 Bark reaches 0.5 at 14.85 Bark, inside step 149; band 13 keeps
// 0.5 from there to its end at 15.2 Bark, where its own slope starts.
// Neighbouring steps of equal value get no slope.
TEST(LoudnessSteps, SlopeMeetsTheNextBandInsideAStep) {
  for (const auto& b : builds()) {
    double core[kCriticalBands] = {};
    core[11] = 1.0;
    core[12] = 0.5;
    double pattern[kSteps];
    const double total = b.specific_loudness(core, 1, pattern);
    for (int s = 124; s <= 138; ++s) EXPECT_EQ(pattern[s - 1], 1.0);
    for (int s = 139; s <= 148; ++s) {
      EXPECT_NEAR(pattern[s - 1], slope_at(1.0, 13.8, 0.1 * s), 1e-12) << s;
      EXPECT_GT(pattern[s - 1], 0.5);
    }
    for (int s = 149; s <= 152; ++s) EXPECT_EQ(pattern[s - 1], 0.5) << s;
    for (int s = 153; s <= 170; ++s)
      EXPECT_NEAR(pattern[s - 1], slope_at(0.5, 15.2, 0.1 * s), 1e-12) << s;
    // The area: both bands' rectangles, the part of the first slope above
    // 0.5, and the second slope.
    double area = 1.5 * 1.0 + 1.4 * 0.5;
    const int steps = 20000;
    for (int i = 0; i < steps; ++i) {
      const double z = 13.8 + (i + 0.5) * (1.4 / steps);
      area += std::max(0.0, slope_at(1.0, 13.8, z) - 0.5) * (1.4 / steps);
      const double z2 = 15.2 + (i + 0.5) * (8.8 / steps);
      area += slope_at(0.5, 15.2, z2) * (8.8 / steps);
    }
    EXPECT_NEAR(total, area, 1e-6 * area);
  }
}

// NaN levels fail every comparison: a NaN band gives its critical band no
// core loudness (through the lowest critical bands too) and the totals stay
// finite.
TEST(LoudnessSteps, NaNLevelGivesNoCoreLoudness) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& b : builds()) {
    auto L = std::vector<double>(kThirdOctaveBands, 60.0);
    L[2] = nan;   // in the first lowest critical band
    L[19] = nan;  // critical band 12
    const auto core = core_of(b, L, false);
    EXPECT_EQ(core[0], 0.0);
    EXPECT_EQ(core[11], 0.0);
    EXPECT_GT(core[1], 0.0);
    EXPECT_GT(core[10], 0.0);
    double pattern[kSteps];
    EXPECT_TRUE(std::isfinite(b.specific_loudness(core.data(), 1, pattern)));
  }
}

// The builds this processor cannot execute are reported here as skipped.
TEST(LoudnessSteps, BuildsThisProcessorCannotRun) {
  const std::string missing = sorvel::testing::unrunnable_builds();
  if (!missing.empty()) GTEST_SKIP() << "not run on this processor: " << missing;
}

}  // namespace
