#pragma once
// Zwicker loudness (ISO 532-1) from the values of 28 third-octave bands, in
// the build it is compiled into: band levels from mean squares, core
// loudness of the 20 critical bands (low-frequency correction, lowest
// critical bands, threshold and band-1 correction), and the specific loudness
// over 240 steps of 0.1 Bark with the total loudness.
//
// Steps 1 to 4 work on lanes: n independent spectra (or frames) at once,
// every quantity one column of n contiguous lanes, so that each step is a
// loop over contiguous lanes through the build's vector math.  A lane's
// result depends on that lane alone, wherever it lies in the column.  Step 5
// works on one spectrum at a time.
//
// The fused builds write a product that feeds a sum as one fused operation
// (madd); the plain build rounds both.  The transcendental functions are the
// build's vector forms (vmath.hpp).
#include <cmath>
#include <cstdint>

#include "sorvel/acoustics/loudness_tables.hpp"
#include "sorvel/build.hpp"
#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS::loudness {

using namespace ::sorvel::loudness;

// a b + c.
inline double madd(double a, double b, double c) {
  if constexpr (kFused) return std::fma(a, b, c);
  else return a * b + c;
}

// Work columns core_loudness needs beside its output, n lanes each.
inline constexpr int kCoreWorkColumns = kLowBands + 1;

namespace detail {

inline void exp10_column(double* x, int64_t n) {
  vmath::map(x, x, n, [](vmath::vd v) { return vmath::exp10(v); });
}
inline void log10_column(double* x, int64_t n) {
  vmath::map(x, x, n, [](vmath::vd v) { return vmath::log10(v); });
}
inline void pow_column(double* x, int64_t n, double p) {
  vmath::map(x, x, n, [p](vmath::vd v) {
    double e[vmath::kDoubles];
    for (double& c : e) c = p;
    return vmath::pow(v, vmath::load(e));
  });
}

}  // namespace detail

// Step 1: y = 10 log10(max(x, 1e-12) 2.5e9) for n mean squares x (Pa^2), the
// level in dB re (20 uPa)^2; a mean square at or below 1e-12 Pa^2 gives
// -26.0206 dB, NaN gives NaN.  y may be x.
inline void band_levels(const double* x, double* y, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    const double v = x[i] < 1e-12 ? 1e-12 : x[i];
    y[i] = v * 2.5e9;
  }
  detail::log10_column(y, n);
  for (int64_t i = 0; i < n; ++i) y[i] = 10.0 * y[i];
}

// Steps 2 to 4 for n lanes.  Level of third-octave band t (0 ... 27) in lane
// i: L[t * ldl + i]; L is only read.  Core loudness of critical band b
// (0 ... 19) in lane i: core[b * ld + i].  work: kCoreWorkColumns columns of
// the same layout (work[c * ld + i]).
inline void core_loudness(const double* L, int64_t ldl, int64_t n, bool diffuse, double* core,
                          int64_t ld, double* work) {
  if (n < 1) return;
  double* e = work;                        // 11 columns: 10^(0.1 L) of the corrected bands 1-11
  double* tmp = work + kLowBands * ld;     // 1 column

  // Step 2, low-frequency correction: the first row j whose corrected level
  // lies at or below its range limit, row 8 when none does.  Going through
  // the rows from the last to the first, the lowest row that qualifies is
  // the one left standing.  Then 10^(0.1 L) of each corrected band.
  for (int t = 0; t < kLowBands; ++t) {
    const double* l = L + t * ldl;
    double* c = e + t * ld;
    for (int64_t i = 0; i < n; ++i) {
      double r = l[i] + kDll[kRapRows - 1][t];
      for (int j = kRapRows - 2; j >= 0; --j) {
        const double v = l[i] + kDll[j][t];
        r = v <= kRap[j] ? v : r;
      }
      c[i] = 0.1 * r;
    }
    detail::exp10_column(c, n);
  }

  // Step 3, lowest critical bands: 10 log10 of the summed powers of bands
  // 1-6, 7-9 and 10-11, each sum in increasing band order.
  constexpr int first[4] = {0, 6, 9, 11};
  for (int b = 0; b < 3; ++b) {
    double* le = core + b * ld;
    for (int64_t i = 0; i < n; ++i) {
      double s = e[first[b] * ld + i];
      for (int t = first[b] + 1; t < first[b + 1]; ++t) s += e[t * ld + i];
      le[i] = s;
    }
    detail::log10_column(le, n);
    for (int64_t i = 0; i < n; ++i) le[i] = 10.0 * le[i];
  }

  // Step 4.  Core levels: the three lowest critical bands, then third-octave
  // bands 12-28; A0 off, DDF on in a diffuse field.
  for (int b = 0; b < kCriticalBands; ++b) {
    double* le = core + b * ld;
    const double* src = b < 3 ? le : L + (b + 8) * ldl;
    for (int64_t i = 0; i < n; ++i) {
      double v = src[i] - kA0[b];
      if (diffuse) v = v + kDdf[b];
      le[i] = v;
    }
  }
  // Core loudness of a core level above the threshold:
  // 0.0635 10^(0.025 LTQ) ((0.75 + 0.25 10^(0.1 (LE - DCB - LTQ)))^0.25 - 1),
  // at least 0; none at or below it (NaN included).
  for (int b = 0; b < kCriticalBands; ++b) {
    double* c = core + b * ld;
    const double ltq = kLtq[b], dcb = kDcb[b];
    const double scale = 0.0635 * std::pow(10.0, 0.025 * ltq);
    for (int64_t i = 0; i < n; ++i) tmp[i] = 0.1 * ((c[i] - dcb) - ltq);
    detail::exp10_column(tmp, n);
    for (int64_t i = 0; i < n; ++i) tmp[i] = madd(0.25, tmp[i], 0.75);
    detail::pow_column(tmp, n, 0.25);
    for (int64_t i = 0; i < n; ++i) {
      const double v = scale * (tmp[i] - 1.0);
      const double nc = v > 0.0 ? v : 0.0;
      c[i] = c[i] > ltq ? nc : 0.0;
    }
  }
  // Band 1: KORRY = 0.4 + 0.32 N1^0.2 scales N1 while it is below 1.
  for (int64_t i = 0; i < n; ++i) tmp[i] = core[i];
  detail::pow_column(tmp, n, 0.2);
  for (int64_t i = 0; i < n; ++i) {
    const double korry = madd(0.32, tmp[i], 0.4);
    core[i] = korry < 1.0 ? korry * core[i] : core[i];
  }
}

// Step 5 for one spectrum: the 20 core loudness values core[b * stride]
// (b = 0 ... 19, sone per Bark) drawn as a step pattern over the 240 steps,
// raised by the upper slopes, into pattern[0 ... 239] (the value at the upper
// end of each step); returns the total loudness in sone, the area under the
// pattern.
inline double specific_loudness(const double* core, int64_t stride, double* pattern) {
  for (int b = 0; b < kCriticalBands; ++b) {
    const double v = core[b * stride];
    for (int64_t s = kZup[b] - 1; s < kZup[b + 1] - 1; ++s) pattern[s] = v;
  }
  for (int64_t s = kZup[kCriticalBands] - 1; s < kSteps; ++s) pattern[s] = 0.0;

  // The pattern's sum in four interleaved partial sums (steps 1, 5, 9, ...;
  // 2, 6, 10, ...; and so on), added pairwise at the end.
  double part[4] = {0.0, 0.0, 0.0, 0.0};
  for (int s = 0; s < kSteps; s += 4)
    for (int i = 0; i < 4; ++i) part[i] += pattern[s + i];
  double total = 0.1 * ((part[0] + part[1]) + (part[2] + part[3]));

  // Upper slopes, pair by pair from steps 9 and 10 up to steps 239 and 240:
  // band B (2 ... 21) holds the upper step of the pair, column ig of the
  // slope table is min(B - 1, 8).  A falling pair gets a straight slope from
  // the lower step's value, steeper or flatter wherever it crosses a range
  // limit, until it meets the upper step's own value or the step ends.
  int j = 0;
  double upper = pattern[kZup[1] - 2];  // the value of step k, the pair's lower step
  for (int B = 2; B <= kCriticalBands + 1; ++B) {
    const int ig = (B - 1 < kUslColumns ? B - 1 : kUslColumns) - 1;
    for (int64_t s1 = kZup[B - 1]; s1 < kZup[B]; ++s1) {
      // Steps k = s1 - 1 and k + 1 = s1 (counted from 1).
      double n1 = upper;
      const double n2 = pattern[s1 - 1];
      upper = n2;
      if (!(n2 < n1)) continue;  // not falling (NaN neither)
      // The first range j whose lower limit lies at or below n1, searched
      // from the previous pair's range: along a slope it is the same or the
      // next.
      while (j > 0 && kRns[j - 1] <= n1) --j;
      while (j < kRnsRows - 1 && kRns[j] > n1) ++j;
      double s = kUsl[j][ig];
      double w = 0.0;
      double p = madd(-0.1, s, n1);
      while (j < kRnsRows - 1 && kRns[j] > p && kRns[j] > n2) {
        const double dz = (n1 - kRns[j]) / s;
        w = w + dz;
        total = madd(0.5 * ((n1 + kRns[j]) - 2.0 * n2), dz, total);
        n1 = kRns[j];
        ++j;
        s = kUsl[j][ig];
        p = madd(-(0.1 - w), s, n1);
      }
      if (n2 <= p) {
        total = madd(0.5 * ((n1 + p) - 2.0 * n2), 0.1 - w, total);
        pattern[s1 - 1] = p;
        upper = p;
      } else {
        const double d = n1 - n2;
        total = total + 0.5 * (d * d) / s;
      }
    }
  }
  return total;
}

}  // namespace sorvel::SORVEL_NS::loudness
