// vk_zwicker_octfilter's routine, compiled once per build.  The bands run in
// parallel, each thread over its own contiguous range of bands, two bands at
// a time in the two lanes of a vector (a last odd band alone); within a
// band, channel after channel, every sample through the band gain, the three
// band sections, the square and the two smoothing sections, as one skewed
// chain with all coefficients and states in registers.  Each lane rounds as
// the scalar form does, so the values do not depend on how the bands are
// paired.  The first sample of each group of 24 leaves its smoothed mean
// square in the level row; the logarithms of a row set follow in one vector
// pass.
#include "compute.hpp"

#include <immintrin.h>

#include "sorvel/dsp/sos.hpp"
#include "sorvel/vmath.hpp"

// __m128d as a template argument: its alignment attribute does not take part
// in the type, which is all right here.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace sorvel::SORVEL_NS {
namespace {

using namespace sorvel::octfilter;

// (20 uPa)^-2 as the detector has it: one unit in the last place below 2.5e9.
constexpr double kPressureScale = 2.4999999999999995e9;
// The least mean square the detector shows (-26.0206 dB).
constexpr double kFloor = 1e-12;
constexpr int kSections = int(kBandSections + kSmoothingSections);

// L bands side by side: doubles for one, two-lane vectors for two.
template <int L>
struct Lanes;
template <>
struct Lanes<1> {
  using V = double;
  static V make(const double* v) { return v[0]; }
  static V splat(double v) { return v; }
  static double get(V v, int) { return v; }
};
template <>
struct Lanes<2> {
  using V = __m128d;
  static V make(const double* v) { return _mm_set_pd(v[1], v[0]); }
  static V splat(double v) { return _mm_set1_pd(v); }
  static double get(V v, int i) { return v[i]; }
};

// Bands t0 ... t0+L-1 (from 0) of channel k over its M samples.
template <int L>
void bands_channel(int64_t t0, int64_t k, const double* x, int64_t M, int64_t N, int64_t R,
                   double* thirdOctaveLevels, const double* bandCoefficients,
                   const double* bandGains, double* bandStates,
                   const double* smoothingCoefficients, double* smoothingStates) {
  using P = Lanes<L>;
  using V = typename P::V;
  double* zb[L];
  double* zs[L];
  double* levels[L];
  sos::Section one[L][kSections];
  double gain[L];
  for (int l = 0; l < L; ++l) {
    const int64_t t = t0 + l, tk = t * N + k;
    zb[l] = bandStates + 6 * tk;
    zs[l] = smoothingStates + 4 * tk;
    levels[l] = thirdOctaveLevels + k * kBands * R + t * R;
    gain[l] = bandGains[t];
    for (int s = 0; s < int(kBandSections); ++s)
      one[l][s] = sos::section(bandCoefficients + 18 * t, kBandSections, s);
    for (int s = 0; s < int(kSmoothingSections); ++s)
      one[l][kBandSections + s] =
          sos::section(smoothingCoefficients + 12 * t, kSmoothingSections, s);
  }
  auto pack = [&](auto field) {
    double v[L];
    for (int l = 0; l < L; ++l) v[l] = field(l);
    return P::make(v);
  };
  sos::SectionOf<V> sec[kSections];
  V z1[kSections], z2[kSections];
  for (int s = 0; s < kSections; ++s) {
    sec[s] = {pack([&](int l) { return one[l][s].b0; }), pack([&](int l) { return one[l][s].b1; }),
              pack([&](int l) { return one[l][s].b2; }), pack([&](int l) { return one[l][s].a1; }),
              pack([&](int l) { return one[l][s].a2; })};
    // Band sections' states first (z1 then z2 of 3), then the smoothing's.
    const bool band = s < int(kBandSections);
    const int j = band ? s : s - int(kBandSections);
    const int n = band ? int(kBandSections) : int(kSmoothingSections);
    z1[s] = pack([&](int l) { return (band ? zb[l] : zs[l])[j]; });
    z2[s] = pack([&](int l) { return (band ? zb[l] : zs[l])[n + j]; });
  }
  const V g = pack([&](int l) { return gain[l]; });
  int64_t next = 0, r = 0;
  sos::skewed<kSections, V>(
      M, [&](int64_t m) { return g * P::splat(x[m]); },
      [&](auto i, V v) {
        if constexpr (i == kBandSections) v = v * v;
        return sos::step<sos::Sum::bank>(sec[i], v, z1[i], z2[i]);
      },
      [&](int64_t m, V s) {
        if (m == next) {
          if (r < R)
            for (int l = 0; l < L; ++l) {
              // NaN stays NaN: only a value below the floor is raised to it.
              const double v = P::get(s, l);
              levels[l][r] = (v < kFloor ? kFloor : v) * kPressureScale;
            }
          ++r;
          next += kRowSamples;
        }
      });
  for (int s = 0; s < kSections; ++s) {
    const bool band = s < int(kBandSections);
    const int j = band ? s : s - int(kBandSections);
    const int n = band ? int(kBandSections) : int(kSmoothingSections);
    for (int l = 0; l < L; ++l) {
      (band ? zb[l] : zs[l])[j] = P::get(z1[s], l);
      (band ? zb[l] : zs[l])[n + j] = P::get(z2[s], l);
    }
  }
  for (int l = 0; l < L; ++l)
    vmath::map(levels[l], levels[l], R, [](vmath::vd v) { return vmath::log10(v) * 10.0; });
}

}  // namespace

void COMPUTE(const double* x, const int64_t& M, const int64_t& N, double* thirdOctaveLevels,
             const double* bandCoefficients, const double* bandGains, double* bandStates,
             const double* smoothingCoefficients, double* smoothingStates) {
  if (M < 1 || N < 1) return;
  const int64_t m = M, n = N, R = M / kRowSamples;
  // Per band: every sample of every channel through five sections (about
  // fifty operations) and x read once.
  const double bytes = double(m) * double(n) * (8.0 + 50.0 * kBytesPerOperation);
  parallel_blocks(kBands, bytes, [&](int64_t lo, int64_t hi) {
    for (int64_t k = 0; k < n; ++k) {
      const double* xk = x + k * m;
      int64_t t = lo - 1;
      for (; t + 1 < hi; t += 2)
        bands_channel<2>(t, k, xk, m, n, R, thirdOctaveLevels, bandCoefficients, bandGains,
                         bandStates, smoothingCoefficients, smoothingStates);
      if (t < hi)
        bands_channel<1>(t, k, xk, m, n, R, thirdOctaveLevels, bandCoefficients, bandGains,
                         bandStates, smoothingCoefficients, smoothingStates);
    }
  });
}

}  // namespace sorvel::SORVEL_NS
