// vk_zwicker_loudness_varying's routine, compiled once per build.
//
// Per channel, the block is taken a chunk of frames at a time through the
// work memory: core loudness of every frame (parallel over frames), the
// decay (serial in time, the 20 bands side by side), specific and total
// loudness of every frame (parallel over frames), the weighting (serial) and
// every fourth frame's output.  The decay and the weighting carry their
// state from chunk to chunk exactly as from block to block, so the chunk
// length changes no value.
#include "compute.hpp"

#include <cmath>

#include "sorvel/acoustics/loudness.hpp"
#include "sorvel/parallel.hpp"
#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS {

using namespace varying_loudness;

namespace {

// Work of one frame for the team sizing, as measured on one core: the core
// loudness (some 55 vector function values) takes about 0.5 us, the
// specific and total loudness (the pattern and the upper slopes over 231
// pairs of steps) about 1.2 us, as long as 2000 and 5000 operations.
constexpr double kCoreBytesPerFrame = 2000 * kBytesPerOperation;
constexpr double kSlopeBytesPerFrame = 5000 * kBytesPerOperation;

// The decay runs the 20 bands side by side in the build's vectors (GCC's
// vector operators on them), kTogether vectors advanced in one sub-step.
using vmath::vd;
constexpr int kLanes = vmath::kDoubles;
constexpr int kVectors = kCriticalBands / kLanes;
constexpr int kTogether = 5;
static_assert(kCriticalBands % kLanes == 0 && kVectors % kTogether == 0);

inline vd splat(double v) {
  vd r;
  for (int i = 0; i < kLanes; ++i) r[i] = v;
  return r;
}

// a b + c, fused in the builds with FMA.
inline vd madd(vd a, vd b, vd c) {
#ifdef __FMA__
  if constexpr (kFused) {
#ifdef __AVX2__
    return _mm256_fmadd_pd(a, b, c);
#else
    return _mm_fmadd_pd(a, b, c);
#endif
  }
#endif
  return a * b + c;
}

// a x - b y, the first product fused in the builds with FMA.
inline vd diff(vd a, vd x, vd b, vd y) { return madd(a, x, -(b * y)); }

// The processor's maximum and minimum: a > b ? a : b and a < b ? a : b,
// b where they are equal or either is NaN.
inline vd vmax(vd a, vd b) {
#ifdef __AVX2__
  return _mm256_max_pd(a, b);
#else
  return _mm_max_pd(a, b);
#endif
}
inline vd vmin(vd a, vd b) {
#ifdef __AVX2__
  return _mm256_min_pd(a, b);
#else
  return _mm_min_pd(a, b);
#endif
}

// One sub-step of kLanes bands: from the decayed value o and the second
// state t to their values after the sub-step input ui.  Every right-hand
// side takes the values before the sub-step; max(ui, v) is vmax(v, ui),
// ui where both are equal.
inline void substep(vd ui, vd& o, vd& t) {
  const vd b0 = splat(kB0), b1 = splat(kB1), b2 = splat(kB2), b3 = splat(kB3);
  const vd b4 = splat(kB4), b5 = splat(kB5), thr = splat(kDecayThreshold);
  // Input below the decayed value: the two-state decay while U2 lies below
  // Uo, the one-state 15 ms decay once it has caught up.
  const vd two_o = vmax(diff(b2, o, b3, t), ui);
  const vd two_2 = vmin(diff(b0, o, b1, t), two_o);
  const vd one_o = vmax(b4 * o, ui);
  // Input at or above it: Uo follows at once, U2 relaxes towards it, or
  // takes it once both are within the threshold.
  const vd gap = ui - o;
  const auto settled = (ui <= t) & ((gap < 0 ? -gap : gap) < thr);
  const vd rise_2 = settled ? ui : madd(t - ui, b5, ui);
  const auto falling = ui < o, two_state = o > t;
  o = falling ? (two_state ? two_o : one_o) : ui;
  t = falling ? (two_state ? two_2 : one_o) : rise_2;
}

}  // namespace

SORVEL_VK_ZWICKER_LOUDNESS_VARYING_DECAY {
  alignas(64) double uo[kCriticalBands], u2[kCriticalBands], prev[kCriticalBands];
  for (int b = 0; b < kCriticalBands; ++b) {
    uo[b] = st.uo[b];
    u2[b] = st.u2[b];
    prev[b] = st.prev[b];
  }
  for (int64_t m = first; m < last; ++m) {
    alignas(64) double x[kCriticalBands], d[kCriticalBands];
    for (int b = 0; b < kCriticalBands; ++b) {
      x[b] = core[b * ld + m];
      d[b] = (x[b] - prev[b]) * kSubStep;
    }
    for (int g0 = 0; g0 < kVectors; g0 += kTogether) {
      vd o[kTogether], t[kTogether], dv[kTogether], pv[kTogether];
      for (int j = 0; j < kTogether; ++j) {
        const int b = (g0 + j) * kLanes;
        o[j] = vmath::load(uo + b);
        t[j] = vmath::load(u2 + b);
        dv[j] = vmath::load(d + b);
        pv[j] = vmath::load(prev + b);
      }
      for (int s = 1; s <= 24; ++s) {
        const vd sd = splat(double(s));
        for (int j = 0; j < kTogether; ++j) substep(madd(sd, dv[j], pv[j]), o[j], t[j]);
      }
      for (int j = 0; j < kTogether; ++j) {
        const int b = (g0 + j) * kLanes;
        vmath::store(uo + b, o[j]);
        vmath::store(u2 + b, t[j]);
      }
    }
    for (int b = 0; b < kCriticalBands; ++b) {
      core[b * ld + m] = uo[b];
      prev[b] = x[b];
    }
  }
  for (int b = 0; b < kCriticalBands; ++b) {
    st.uo[b] = uo[b];
    st.u2[b] = u2[b];
    st.prev[b] = prev[b];
  }
}

SORVEL_VK_ZWICKER_LOUDNESS_VARYING_WEIGHTING {
  using loudness::madd;
  double y1 = st.y1, y2 = st.y2, prev = st.prev;
  for (int64_t m = first; m < last; ++m) {
    const double x = n[m];
    const double d = (x - prev) * kSubStep;
    for (int s = 1; s <= 24; ++s) {
      const double xs = madd(double(s), d, prev);
      if constexpr (kFused) {
        y1 = std::fma(kA1, y1, kW1 * xs);
        y2 = std::fma(kA2, y2, kW2 * xs);
      } else {
        y1 = kA1 * y1 + kW1 * xs;
        y2 = kA2 * y2 + kW2 * xs;
      }
    }
    n[m] = kFused ? std::fma(kMix1, y1, kMix2 * y2) : kMix1 * y1 + kMix2 * y2;
    prev = x;
  }
  st.y1 = y1;
  st.y2 = y2;
  st.prev = prev;
}

SORVEL_VK_ZWICKER_LOUDNESS_VARYING_COMPUTE {
  using namespace loudness;
  if (M < 1 || N < 1) return;
  const bool diffuse = (fieldType & 1) != 0;
  const int64_t C = std::min(M, chunk);
  const int64_t R = M / 4;
  double* core = work;                                 // 20 columns of C frames
  double* core_work = core + kCriticalBands * C;       // kCoreWorkColumns columns
  double* total = core_work + kCoreWorkColumns * C;    // 1 column

  for (int64_t k = 0; k < N; ++k) {
    const double* levels = thirdOctaveLevels + k * kThirdOctaveBands * M;
    double* state = loudnessState + k * kStateRows;
    float* out = weightedLoudness + k * R;
    const bool fresh = !(state[kRowN] > 0.0);

    DecayState dec;
    WeightingState wt;
    if (!fresh) {
      for (int b = 0; b < kCriticalBands; ++b) {
        dec.u2[b] = state[kRowU2 + b];
        dec.uo[b] = state[kRowUo + b];
        dec.prev[b] = state[kRowP + b];
      }
      wt = {state[kRowY1], state[kRowY2], state[kRowN]};
    }
    double last_core[kCriticalBands];
    double last_total = 0.0;

    for (int64_t f0 = 0; f0 < M; f0 += C) {
      const int64_t n = std::min(C, M - f0);
      const bool start = fresh && f0 == 0;
      const bool end = f0 + n == M;

      parallel_blocks(n, kCoreBytesPerFrame, [&](int64_t lo, int64_t hi) {
        core_loudness(levels + f0 + lo - 1, M, hi - lo + 1, diffuse, core + lo - 1, C,
                      core_work + lo - 1);
      });
      if (end)
        for (int b = 0; b < kCriticalBands; ++b) last_core[b] = core[b * C + n - 1];

      // A fresh channel's decay starts from its first frame, which keeps its
      // undecayed value.
      if (start)
        for (int b = 0; b < kCriticalBands; ++b) {
          dec.uo[b] = dec.prev[b] = core[b * C];
          dec.u2[b] = 0.0;
        }
      decay(core, C, start ? 1 : 0, n, dec);

      parallel_for(n, kSlopeBytesPerFrame, [&](int64_t i) {
        double pattern[kSteps];
        total[i - 1] = specific_loudness(core + i - 1, C, pattern);
      });
      if (end) last_total = total[n - 1];

      // Likewise the weighting: a fresh channel's first total loudness is
      // its first output, unweighted.
      if (start) wt = {kW1 * total[0], kW2 * total[0], total[0]};
      weighting(total, start ? 1 : 0, n, wt);

      for (int64_t m = (f0 + 3) / 4 * 4; m < f0 + n && m / 4 < R; m += 4)
        out[m / 4] = float(total[m - f0]);
    }

    state[kRowY1] = wt.y1;
    state[kRowY2] = wt.y2;
    // A fresh channel of one frame decays nothing: its decay rows stay.
    if (!(fresh && M == 1))
      for (int b = 0; b < kCriticalBands; ++b) {
        state[kRowU2 + b] = dec.u2[b];
        state[kRowUo + b] = dec.uo[b];
      }
    for (int b = 0; b < kCriticalBands; ++b) state[kRowP + b] = last_core[b];
    state[kRowN] = last_total;
  }
}

}  // namespace sorvel::SORVEL_NS
