// vk_zwicker_octfilter's routine, compiled once per build.  One band per
// iteration of a parallel loop; within a band, channel after channel, every
// sample through the band gain, the three band sections, the square and the
// two smoothing sections, with all coefficients and states in locals.  The
// first sample of each group of 24 leaves its smoothed mean square in the
// level row; the logarithms of a row set follow in one vector pass.
#include "compute.hpp"

#include "sorvel/dsp/sos.hpp"
#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS {
namespace {

using namespace sorvel::octfilter;

// (20 uPa)^-2 as the detector has it: one unit in the last place below 2.5e9.
constexpr double kPressureScale = 2.4999999999999995e9;
// The least mean square the detector shows (-26.0206 dB).
constexpr double kFloor = 1e-12;

struct Band {
  double gain;
  sos::Section b[kBandSections], s[kSmoothingSections];
};

// One channel of one band: M samples of x, the band's and smoothing filter's
// state blocks zb (3 x 2) and zs (2 x 2), R level rows.  A value that has no
// row (the sample after the last full group of 24) is dropped.
void band_channel(const Band& band, const double* x, int64_t M, double* zb, double* zs,
                  double* levels, int64_t R) {
  using sos::Sum;
  double p1 = zb[0], p2 = zb[1], p3 = zb[2], q1 = zb[3], q2 = zb[4], q3 = zb[5];
  double r1 = zs[0], r2 = zs[1], t1 = zs[2], t2 = zs[3];
  const Band k = band;
  auto sample = [&](double xm) {
    double v = k.gain * xm;
    v = sos::step<Sum::bank>(k.b[0], v, p1, q1);
    v = sos::step<Sum::bank>(k.b[1], v, p2, q2);
    v = sos::step<Sum::bank>(k.b[2], v, p3, q3);
    double s = sos::step<Sum::bank>(k.s[0], v * v, r1, t1);
    return sos::step<Sum::bank>(k.s[1], s, r2, t2);
  };
  int64_t m = 0;
  for (int64_t r = 0; m < M; ++r) {
    const int64_t end = std::min(M, m + kRowSamples);
    const double s = sample(x[m++]);
    // NaN stays NaN: only a value below the floor is raised to it.
    if (r < R) levels[r] = (s < kFloor ? kFloor : s) * kPressureScale;
    for (; m < end; ++m) sample(x[m]);
  }
  zb[0] = p1, zb[1] = p2, zb[2] = p3, zb[3] = q1, zb[4] = q2, zb[5] = q3;
  zs[0] = r1, zs[1] = r2, zs[2] = t1, zs[3] = t2;
}

}  // namespace

void COMPUTE(const double* x, const int64_t& M, const int64_t& N, double* thirdOctaveLevels,
             const double* bandCoefficients, const double* bandGains, double* bandStates,
             const double* smoothingCoefficients, double* smoothingStates) {
  if (M < 1 || N < 1) return;
  const int64_t m = M, n = N, R = M / kRowSamples;
  // Per band: every sample of every channel through six multiply-add
  // sections' worth of arithmetic (about sixty operations) and x read once.
  const double bytes = double(m) * double(n) * (8.0 + 60.0 * kBytesPerOperation);
  parallel_for(kBands, bytes, [&](int64_t t) {
    Band band;
    band.gain = bandGains[t - 1];
    for (int64_t s = 0; s < kBandSections; ++s)
      band.b[s] = sos::section(bandCoefficients + 18 * (t - 1), kBandSections, s);
    for (int64_t s = 0; s < kSmoothingSections; ++s)
      band.s[s] = sos::section(smoothingCoefficients + 12 * (t - 1), kSmoothingSections, s);
    for (int64_t k = 0; k < n; ++k) {
      const int64_t tk = (t - 1) * n + k;
      double* levels = thirdOctaveLevels + k * kBands * R + (t - 1) * R;
      band_channel(band, x + k * m, m, bandStates + 6 * tk, smoothingStates + 4 * tk, levels, R);
      vmath::map(levels, levels, R, [](vmath::vd v) { return vmath::log10(v) * 10.0; });
    }
  });
}

}  // namespace sorvel::SORVEL_NS
