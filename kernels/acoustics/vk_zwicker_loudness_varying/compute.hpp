#pragma once
// vk_zwicker_loudness_varying: Zwicker loudness (ISO 532-1) of time-varying
// sound from third-octave band levels in 2 kHz frames, block after block
// with a state column per channel that the caller keeps: the core loudness
// of every frame passes the nonlinear temporal decay, the total loudness the
// temporal weighting, and every fourth frame's weighted total loudness is
// written out.
#include <algorithm>
#include <cstdint>

#include "sorvel/acoustics/loudness_tables.hpp"
#include "sorvel/dispatch.hpp"

namespace sorvel::varying_loudness {

using loudness::kCriticalBands;

// Rows of a channel's state column: y1, y2; U2(1 ... 20); Uo(1 ... 20);
// P(1 ... 20), the last core loudness before the decay; the last total
// loudness before the weighting, whose value at or below 0 starts the
// channel afresh.
inline constexpr int64_t kStateRows = 63;
inline constexpr int64_t kRowY1 = 0, kRowY2 = 1, kRowU2 = 2, kRowUo = 22, kRowP = 42, kRowN = 62;

// Frames that go through the work memory at a time.
inline constexpr int64_t kChunk = 2048;
// Work columns per frame: core loudness, its work columns, total loudness.
inline constexpr int64_t kWorkColumns = kCriticalBands + loudness::kLowBands + 1 + 1;

// Work memory, in doubles, for a block of M frames taken `chunk` at a time.
inline constexpr int64_t work_elements(int64_t M, int64_t chunk = kChunk) {
  return std::clamp<int64_t>(M, 0, chunk) * kWorkColumns;
}

// The nonlinear decay of the 20 critical bands: output state Uo, second
// state U2 and the last undecayed input of each band.
struct DecayState {
  double uo[kCriticalBands];
  double u2[kCriticalBands];
  double prev[kCriticalBands];
};

// The temporal weighting: the 3.5 ms and 70 ms low-passes and the last
// unweighted total loudness.
struct WeightingState {
  double y1, y2, prev;
};

// Constants of the decay at 24 sub-steps of 1/48000 s per frame.
inline constexpr double kB0 = 0.000277084435846;
inline constexpr double kB1 = -0.999722337823808;
inline constexpr double kB2 = 0.99528898685028;
inline constexpr double kB3 = -0.000554168871691;
inline constexpr double kB4 = 0.998612075170908;
inline constexpr double kB5 = 0.999722260798897;
inline constexpr double kDecayThreshold = 1e-5;
// Constants of the weighting: exp(-1/(48000 T)) for T = 3.5 ms and 70 ms,
// their complements (exactly 1 - a in double arithmetic) and the mix.
inline constexpr double kA1 = 0.994065299369722;
inline constexpr double kA2 = 0.999702425236536;
inline constexpr double kW1 = 0.005934700630278011;
inline constexpr double kW2 = 0.0002975747634640369;
inline constexpr double kMix1 = 0.47, kMix2 = 0.53;
// 1/24, the interpolation from one frame's input to the next.
inline constexpr double kSubStep = 0.041666666666666664;

}  // namespace sorvel::varying_loudness

// The computational routine.  thirdOctaveLevels: M x 28 x N (dB);
// loudnessState: 63 x N, read and rewritten; weightedLoudness: floor(M/4) x N
// single; fieldType: bit 0 set for the diffuse field; work:
// work_elements(M, chunk) doubles, the block taken `chunk` frames at a time.
#define SORVEL_VK_ZWICKER_LOUDNESS_VARYING_COMPUTE                                          \
  void COMPUTE(const double* thirdOctaveLevels, double* loudnessState, float* weightedLoudness, \
               uint8_t fieldType, int64_t M, int64_t N, int64_t chunk, double* work)

// The decay of frames first ... last - 1 of the 20 core loudness columns
// core[b * ld + m], in place, continuing st.
#define SORVEL_VK_ZWICKER_LOUDNESS_VARYING_DECAY                                  \
  void decay(double* core, int64_t ld, int64_t first, int64_t last,               \
             ::sorvel::varying_loudness::DecayState& st)

// The weighting of frames first ... last - 1 of the total loudness column n,
// in place, continuing st.
#define SORVEL_VK_ZWICKER_LOUDNESS_VARYING_WEIGHTING                              \
  void weighting(double* n, int64_t first, int64_t last,                          \
                 ::sorvel::varying_loudness::WeightingState& st)

SORVEL_DECLARE_BUILDS(SORVEL_VK_ZWICKER_LOUDNESS_VARYING_COMPUTE)
SORVEL_DECLARE_BUILDS(SORVEL_VK_ZWICKER_LOUDNESS_VARYING_DECAY)
SORVEL_DECLARE_BUILDS(SORVEL_VK_ZWICKER_LOUDNESS_VARYING_WEIGHTING)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_zwicker_loudness_varying = SORVEL_TABLE4(COMPUTE);
}  // namespace sorvel::entry
