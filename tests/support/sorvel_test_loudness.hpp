#pragma once
// Test support: Zwicker loudness (ISO 532-1) of one spectrum, written
// straight from the steps of the method, one value at a time, in the
// arithmetic a build must use: its vector forms of 10^x, log10 and the
// power (one value at a time through the loudness probe) and, in the builds
// with FMA, a product that feeds a sum fused into it.  Routines must match
// it bit for bit.
#include <cmath>
#include <cstdint>

#include "frame/loudness_probe.hpp"
#include "sorvel/acoustics/loudness_tables.hpp"
#include "sorvel_test_builds.hpp"

namespace sorvel::testing {

struct RefLoudness {
  double (*exp10)(double);
  double (*log10)(double);
  double (*pow)(double, double);
  bool fused;

  // The reference in the arithmetic of build b.
  static RefLoudness for_build(Build b) {
    return {testing::for_build(b, &sse2::probe_exp10, &avx2::probe_exp10, &avx512::probe_exp10),
            testing::for_build(b, &sse2::probe_log10, &avx2::probe_log10, &avx512::probe_log10),
            testing::for_build(b, &sse2::probe_pow, &avx2::probe_pow, &avx512::probe_pow),
            fuses(b)};
  }

  double madd(double a, double b, double c) const { return fused ? std::fma(a, b, c) : a * b + c; }

  // Step 1: the level of a mean square (Pa^2), floored at 1e-12 Pa^2.
  double band_level(double x) const {
    const double v = x < 1e-12 ? 1e-12 : x;
    return 10.0 * log10(v * 2.5e9);
  }

  // Steps 2 to 4: L (28 band levels, dB) -> core (20 values); L's bands 1 to
  // 11 are corrected in place.
  void core_loudness(double* L, bool diffuse, double* core) const {
    using namespace loudness;
    for (int t = 0; t < kLowBands; ++t) {
      int j = 0;
      while (j < kRapRows && !(L[t] + kDll[j][t] <= kRap[j])) ++j;
      L[t] = L[t] + kDll[j < kRapRows ? j : kRapRows - 1][t];
    }
    double lcb[3];
    const int groups[4] = {0, 6, 9, 11};
    for (int g = 0; g < 3; ++g) {
      double s = 0.0;
      for (int t = groups[g]; t < groups[g + 1]; ++t)
        s = t == groups[g] ? exp10(0.1 * L[t]) : s + exp10(0.1 * L[t]);
      lcb[g] = 10.0 * log10(s);
    }
    for (int b = 0; b < kCriticalBands; ++b) {
      double le = (b < 3 ? lcb[b] : L[b + 8]) - kA0[b];
      if (diffuse) le = le + kDdf[b];
      core[b] = 0.0;
      if (le > kLtq[b]) {
        le = le - kDcb[b];
        const double inner = madd(0.25, exp10(0.1 * (le - kLtq[b])), 0.75);
        const double v = (0.0635 * std::pow(10.0, 0.025 * kLtq[b])) * (pow(inner, 0.25) - 1.0);
        core[b] = v > 0.0 ? v : 0.0;
      }
    }
    const double korry = madd(0.32, pow(core[0], 0.2), 0.4);
    if (korry < 1.0) core[0] = korry * core[0];
  }

  // Step 5: core (20 values) -> pattern (240 steps); returns the total.
  double specific_loudness(const double* core, double* pattern) const {
    using namespace loudness;
    for (int s = 0; s < kSteps; ++s) pattern[s] = 0.0;
    for (int b = 0; b < kCriticalBands; ++b)
      for (int64_t s = kZup[b]; s < kZup[b + 1]; ++s) pattern[s - 1] = core[b];
    // The sum in the routines' order: four partial sums of every fourth
    // step, added pairwise.
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    for (int s = 0; s < kSteps; s += 4) {
      a += pattern[s];
      b += pattern[s + 1];
      c += pattern[s + 2];
      d += pattern[s + 3];
    }
    double total = 0.1 * ((a + b) + (c + d));
    for (int k = 9; k <= 239; ++k) {  // the pair of steps k and k + 1, from 1
      int B = 1;
      while (B <= kCriticalBands && kZup[B] <= k + 1) ++B;  // band of step k + 1
      const int ig = (B - 1 < 8 ? B - 1 : 8) - 1;
      double n1 = pattern[k - 1];
      const double n2 = pattern[k];
      if (n2 >= n1) continue;
      int j = 0;
      while (kRns[j] > n1) ++j;
      double S = kUsl[j][ig], w = 0.0;
      double P = madd(-0.1, S, n1);
      while (kRns[j] > P && kRns[j] > n2) {
        const double dz = (n1 - kRns[j]) / S;
        w = w + dz;
        total = madd(0.5 * (n1 + kRns[j] - 2.0 * n2), dz, total);
        n1 = kRns[j];
        ++j;
        S = kUsl[j][ig];
        P = madd(-(0.1 - w), S, n1);
      }
      if (n2 <= P) {
        total = madd(0.5 * (n1 + P - 2.0 * n2), 0.1 - w, total);
        pattern[k] = P;
      } else {
        total = total + 0.5 * (n1 - n2) * (n1 - n2) / S;
      }
    }
    return total;
  }
};

}  // namespace sorvel::testing
