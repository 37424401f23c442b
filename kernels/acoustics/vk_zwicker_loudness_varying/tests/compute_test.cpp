// vk_zwicker_loudness_varying's routine in every build this processor runs:
// against a frame-by-frame scalar reference in the build's arithmetic, bit
// for bit, whatever the thread count and the chunk length; the decay and
// weighting figures of the method; blocks that continue one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_loudness.hpp"
#include "sorvel_test_threads.hpp"

namespace {

using namespace sorvel::loudness;
using namespace sorvel::varying_loudness;
using sorvel::testing::RefLoudness;
using sorvel::testing::same_value;
using sorvel::testing::ThreadCount;

struct Fns {
  decltype(&sorvel::sse2::COMPUTE) compute;
  decltype(&sorvel::sse2::decay) decay;
  decltype(&sorvel::sse2::weighting) weighting;
};

std::vector<sorvel::testing::BuildWith<Fns>> builds() {
  namespace s = sorvel::sse2;
  namespace a = sorvel::avx2;
  namespace x = sorvel::avx512;
  return sorvel::testing::builds_with<Fns>({&s::COMPUTE, &s::decay, &s::weighting},
                                           {&a::COMPUTE, &a::decay, &a::weighting},
                                           {&x::COMPUTE, &x::decay, &x::weighting});
}

constexpr float kGuard = -12345.0f;

// The arguments of one call: levels M x 28 x N, state 63 x N, output
// floor(M/4) x N with two guard values past its end.
struct Block {
  int64_t M, N;
  std::vector<double> levels, state;
  std::vector<float> out;
  Block(int64_t M_, int64_t N_) : M(M_), N(N_), levels(M_ * kThirdOctaveBands * N_),
                                  state(kStateRows * N_, 0.0), out((M_ / 4) * N_ + 2, kGuard) {}
  double& level(int64_t m, int t, int64_t k) { return levels[(k * kThirdOctaveBands + t) * M + m]; }
  void run(const Fns& f, bool diffuse, int64_t chunk = kChunk) {
    std::vector<double> work(work_elements(M, chunk));
    f.compute(levels.data(), state.data(), out.data(), diffuse ? 0xFF : 0, M, N, chunk,
              work.data());
  }
};

// The method frame by frame, one value at a time, for one channel: levels
// (band t's M frames at t * M), state (63 rows) and out (floor(M/4)).
struct RefVarying {
  RefLoudness ref;

  double madd(double a, double b, double c) const { return ref.madd(a, b, c); }
  double diff(double a, double x, double b, double y) const {  // a x - b y
    return ref.fused ? std::fma(a, x, -(b * y)) : a * x - b * y;
  }

  void substep(double ui, double& uo, double& u2) const {
    if (ui < uo) {
      if (uo > u2) {
        const double o = std::max(ui, diff(kB2, uo, kB3, u2));
        u2 = std::min(o, diff(kB0, uo, kB1, u2));
        uo = o;
      } else {
        uo = std::max(ui, kB4 * uo);
        u2 = uo;
      }
    } else {
      u2 = (ui <= u2 && std::abs(ui - uo) < 1e-5) ? ui : madd(u2 - ui, kB5, ui);
      uo = ui;
    }
  }

  void channel(const double* levels, int64_t M, double* state, float* out, bool diffuse) const {
    const bool fresh = !(state[62] > 0.0);
    std::vector<double> core(M * kCriticalBands), n(M);
    for (int64_t m = 0; m < M; ++m) {
      double L[kThirdOctaveBands];
      for (int t = 0; t < kThirdOctaveBands; ++t) L[t] = levels[t * M + m];
      ref.core_loudness(L, diffuse, &core[m * kCriticalBands]);
    }
    for (int b = 0; b < kCriticalBands; ++b) {
      const double last = core[(M - 1) * kCriticalBands + b];
      double prev = state[42 + b], uo = state[22 + b], u2 = state[2 + b];
      int64_t m = 0;
      if (fresh) {
        prev = uo = core[b];
        u2 = 0.0;
        m = 1;
      }
      const bool decays = m < M;
      for (; m < M; ++m) {
        const double x = core[m * kCriticalBands + b];
        const double d = (x - prev) * 0.041666666666666664;
        for (int s = 1; s <= 24; ++s) substep(madd(double(s), d, prev), uo, u2);
        core[m * kCriticalBands + b] = uo;
        prev = x;
      }
      if (decays) {
        state[2 + b] = u2;
        state[22 + b] = uo;
      }
      state[42 + b] = last;
    }
    for (int64_t m = 0; m < M; ++m) {
      double pattern[kSteps];
      n[m] = ref.specific_loudness(&core[m * kCriticalBands], pattern);
    }
    const double last = n[M - 1];
    double y1 = state[0], y2 = state[1], prev = state[62];
    int64_t m = 0;
    if (fresh) {
      y1 = 0.005934700630278011 * n[0];
      y2 = 0.0002975747634640369 * n[0];
      prev = n[0];
      m = 1;
    }
    for (; m < M; ++m) {
      const double x = n[m];
      const double d = (x - prev) * 0.041666666666666664;
      for (int s = 1; s <= 24; ++s) {
        const double xs = madd(double(s), d, prev);
        y1 = ref.fused ? std::fma(0.994065299369722, y1, 0.005934700630278011 * xs)
                       : 0.994065299369722 * y1 + 0.005934700630278011 * xs;
        y2 = ref.fused ? std::fma(0.999702425236536, y2, 0.0002975747634640369 * xs)
                       : 0.999702425236536 * y2 + 0.0002975747634640369 * xs;
      }
      n[m] = ref.fused ? std::fma(0.47, y1, 0.53 * y2) : 0.47 * y1 + 0.53 * y2;
      prev = x;
    }
    for (int64_t r = 0; r < M / 4; ++r) out[r] = float(n[4 * r]);
    state[0] = y1;
    state[1] = y2;
    state[62] = last;
  }

  void run(Block& k, bool diffuse) const {
    for (int64_t c = 0; c < k.N; ++c)
      channel(k.levels.data() + c * kThirdOctaveBands * k.M, k.M,
              k.state.data() + c * kStateRows, k.out.data() + c * (k.M / 4), diffuse);
  }
};

// Levels that wander between silence and loud sound, with silent stretches
// and steps, so that core loudness rises and falls in every band.
void wander(Block& k, std::mt19937& g) {
  std::normal_distribution<double> step(0.0, 4.0);
  std::uniform_real_distribution<double> start(-30.0, 100.0);
  for (int64_t c = 0; c < k.N; ++c)
    for (int t = 0; t < kThirdOctaveBands; ++t) {
      double v = start(g);
      for (int64_t m = 0; m < k.M; ++m) {
        v = std::clamp(v + step(g), -26.0206, 120.0);
        if (g() % 50 == 0) v = g() % 2 ? -26.0206 : 90.0;
        k.level(m, t, c) = v;
      }
    }
}

// State columns: zeroed (a fresh start); a continued channel (row 63 above
// 0); a fresh start marked by NaN in row 63, with leftovers elsewhere.
void states(Block& k, std::mt19937& g) {
  std::uniform_real_distribution<double> u(0.0, 3.0);
  for (int64_t c = 0; c < k.N; ++c) {
    double* s = k.state.data() + c * kStateRows;
    if (c % 3 == 0) continue;
    for (int r = 0; r < kStateRows; ++r) s[r] = u(g);
    if (c % 3 == 2) s[62] = std::numeric_limits<double>::quiet_NaN();
  }
}

void expect_same(const Block& got, const Block& want, const char* what) {
  for (size_t i = 0; i < want.out.size(); ++i)
    ASSERT_TRUE(same_value(got.out[i], want.out[i]))
        << what << ": output " << i << " " << got.out[i] << " vs " << want.out[i];
  for (size_t i = 0; i < want.state.size(); ++i)
    ASSERT_TRUE(same_value(got.state[i], want.state[i]))
        << what << ": state row " << i % kStateRows + 1 << " of channel " << i / kStateRows + 1
        << ": " << got.state[i] << " vs " << want.state[i];
}

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  sorvel::testing::expect_build_table(sorvel::entry::vk_zwicker_loudness_varying,
                                      sorvel::Scheme::four, &sorvel::sse2::COMPUTE,
                                      &sorvel::avx2::COMPUTE, &sorvel::avx512::COMPUTE);
}

// Blocks of 1 to 301 frames, three channels (zeroed, continued and
// NaN-marked states), both fields: outputs and states as the reference has
// them, bit for bit, on thread counts 1, 2, 7 and more than the frames, and
// with the block taken 1, 3, 4, 5 or 2048 frames at a time.
TEST(Compute, TheReferenceOnEveryThreadCountAndChunk) {
  std::mt19937 g(17);
  for (const auto& b : builds()) {
    const RefVarying ref{RefLoudness::for_build(b.build)};
    for (int64_t M : {1, 2, 3, 7, 8, 37, 301}) {
      Block start(M, 3);
      wander(start, g);
      states(start, g);
      for (bool diffuse : {false, true}) {
        Block want = start;
        ref.run(want, diffuse);
        for (int threads : {1, 2, 7, int(M) + 3})
          for (int64_t chunk : {int64_t(1), int64_t(3), int64_t(4), int64_t(5), kChunk}) {
            ThreadCount tc(threads);
            Block got = start;
            got.run(b, diffuse, chunk);
            SCOPED_TRACE(testing::Message() << sorvel::build_name(b.build) << " M=" << M
                                            << " threads=" << threads << " chunk=" << chunk);
            expect_same(got, want, "call");
            EXPECT_EQ(got.levels, start.levels) << "levels changed";
          }
      }
    }
  }
}

// A run of frames split into blocks gives the same state as one call over
// the run, and, with blocks of multiples of 4, the same outputs; the output
// of a block takes its frames 1, 5, 9, ... whatever the block length.  (A
// first block of one frame that starts afresh decays nothing and leaves the
// decay rows as they were, so it is no such split.)
TEST(Compute, BlocksContinueOneAnother) {
  std::mt19937 g(3);
  for (const auto& b : builds()) {
    for (auto [first, second] : {std::pair<int64_t, int64_t>{4, 4}, {8, 24}, {5, 7}, {6, 2}}) {
      const int64_t M = first + second;
      Block whole(M, 2);
      wander(whole, g);
      for (int t = 0; t < kThirdOctaveBands; ++t) {
        whole.level(first - 1, t, 0) = 70.0;  // no silent last frame: no restart
        whole.level(first - 1, t, 1) = 70.0;
      }
      Block a(first, 2), c(second, 2);
      for (int64_t k = 0; k < 2; ++k)
        for (int t = 0; t < kThirdOctaveBands; ++t) {
          for (int64_t m = 0; m < first; ++m) a.level(m, t, k) = whole.level(m, t, k);
          for (int64_t m = 0; m < second; ++m) c.level(m, t, k) = whole.level(first + m, t, k);
        }
      whole.run(b, false);
      a.run(b, false);
      c.state = a.state;
      c.run(b, false);
      EXPECT_TRUE(sorvel::testing::same_array(c.state, whole.state)) << first << "+" << second;
      for (int64_t k = 0; k < 2; ++k) {
        std::vector<float> joined;
        for (int64_t r = 0; r < first / 4; ++r) joined.push_back(a.out[k * (first / 4) + r]);
        for (int64_t r = 0; r < second / 4; ++r) joined.push_back(c.out[k * (second / 4) + r]);
        if (first % 4 == 0) {
          for (int64_t r = 0; r < M / 4; ++r)
            EXPECT_EQ(joined[r], whole.out[k * (M / 4) + r]) << first << "+" << second;
        } else {
          EXPECT_EQ(joined[0], whole.out[k * (M / 4)]);
        }
      }
    }
  }
}

// A block whose last frame has a total loudness of exactly 0 (here a silent
// block from rest) leaves 0 in row 63, and the next block starts the
// channel afresh: its first output is its first frame's unweighted total
// loudness, where one call over both blocks weights it from rest.
TEST(Compute, ZeroLastTotalStartsTheNextBlockAfresh) {
  for (const auto& b : builds()) {
    Block a(4, 1), c(4, 1), whole(8, 1);
    for (int t = 0; t < kThirdOctaveBands; ++t)
      for (int64_t m = 0; m < 8; ++m) {
        const double v = m < 4 ? -26.0206 : 60.0;
        whole.level(m, t, 0) = v;
        (m < 4 ? a.level(m, t, 0) : c.level(m - 4, t, 0)) = v;
      }
    a.run(b, false);
    EXPECT_EQ(a.state[62], 0.0);
    Block fresh = c;
    c.state = a.state;
    c.run(b, false);
    fresh.run(b, false);
    whole.run(b, false);
    EXPECT_EQ(c.out[0], fresh.out[0]);
    EXPECT_GT(c.out[0], 0.0f);
    EXPECT_LT(whole.out[1], 0.5f * c.out[0]);
  }
}

// A constant input whose total loudness is N0, from a zeroed state: output 1
// is N0, unweighted; outputs 2 and 3 (frames 5 and 9) are 0.22124 N0 and
// 0.35059 N0, rising towards N0, which a second of frames reaches; the
// decayed core loudness stays as it is.  The levels are those of the
// published test signal 1, whose stationary loudness is 83.2951 sone.
TEST(Compute, ConstantInputFromRest) {
  const double L[kThirdOctaveBands] = {-60, -60, 78, 79, 89, 72, 80, 89, 75, 87, 85, 79, 86, 80,
                                       71,  70,  72, 71, 72, 74, 69, 65, 67, 77, 68, 58, 45, 30};
  for (const auto& b : builds()) {
    Block k(4000, 1);
    for (int t = 0; t < kThirdOctaveBands; ++t)
      for (int64_t m = 0; m < k.M; ++m) k.level(m, t, 0) = L[t];
    k.run(b, false);
    const double n0 = k.state[62];
    EXPECT_NEAR(n0, 83.2951, 1e-4);
    EXPECT_EQ(k.out[0], float(n0));
    EXPECT_NEAR(k.out[1] / n0, 0.22124, 1e-5);
    EXPECT_NEAR(k.out[2] / n0, 0.35059, 1e-5);
    for (int64_t r = 2; r < k.M / 4; ++r) ASSERT_GT(k.out[r], k.out[r - 1] - 1e-5f * n0) << r;
    EXPECT_NEAR(k.out[k.M / 4 - 1], n0, 1e-6 * n0);
    for (int c = 0; c < kCriticalBands; ++c) EXPECT_EQ(k.state[22 + c], k.state[42 + c]);
  }
}

// The decay's figures, one band started afresh (its first frame kept): a
// core loudness of 1 held for 2000 frames, then 0, is 0.9645 in the first
// frame of 0 and 0.6911 ten frames later (one-state branch); 0, then 20
// frames of 1, then 0, gives 0.8944 and 0.2997 (two-state branch).  A core
// loudness that never falls passes unchanged.
TEST(Compute, DecayFigures) {
  auto run = [](const Fns& f, const std::vector<double>& x) {
    std::vector<double> core(kCriticalBands * x.size());
    for (int b = 0; b < kCriticalBands; ++b)
      std::copy(x.begin(), x.end(), core.begin() + b * x.size());
    DecayState st;
    for (int b = 0; b < kCriticalBands; ++b) {
      st.uo[b] = st.prev[b] = x[0];
      st.u2[b] = 0.0;
    }
    f.decay(core.data(), int64_t(x.size()), 1, int64_t(x.size()), st);
    for (int b = 1; b < kCriticalBands; ++b)
      EXPECT_TRUE(std::equal(core.begin(), core.begin() + x.size(), core.begin() + b * x.size()));
    return std::vector<double>(core.begin(), core.begin() + x.size());
  };
  for (const auto& b : builds()) {
    std::vector<double> held(2000, 1.0);
    held.resize(2020, 0.0);
    const auto a = run(b, held);
    EXPECT_NEAR(a[2000], 0.9645, 5e-5);
    EXPECT_NEAR(a[2010], 0.6911, 5e-5);
    std::vector<double> burst(1, 0.0);
    burst.resize(21, 1.0);
    burst.resize(40, 0.0);
    const auto c = run(b, burst);
    EXPECT_NEAR(c[21], 0.8944, 1e-4);
    EXPECT_NEAR(c[31], 0.2997, 1e-4);
    std::vector<double> rising(50);
    for (size_t m = 0; m < rising.size(); ++m) rising[m] = 0.1 * double(m * m % 97) + double(m);
    std::sort(rising.begin(), rising.end());
    const auto r = run(b, rising);
    for (size_t m = 0; m < rising.size(); ++m) EXPECT_NEAR(r[m], rising[m], 1e-14 * rising[m]);
  }
}

// Blocks of 1, 2 and 3 frames write no output but advance the state; a
// block of 7 writes one output (frame 1).  Silence gives output 0 and
// row 63 = 0.
TEST(Compute, ShortBlocksAndSilence) {
  for (const auto& b : builds()) {
    for (int64_t M : {1, 2, 3, 7}) {
      Block k(M, 1);
      for (int t = 0; t < kThirdOctaveBands; ++t)
        for (int64_t m = 0; m < M; ++m) k.level(m, t, 0) = 50.0 + double(m);
      k.run(b, true);
      EXPECT_GT(k.state[62], 0.0);
      EXPECT_GT(k.state[0], 0.0);
      EXPECT_GT(k.state[42 + 8], 0.0);
      EXPECT_EQ(k.out.size(), size_t(M / 4 + 2));
      for (size_t i = size_t(M / 4); i < k.out.size(); ++i) EXPECT_EQ(k.out[i], kGuard);
      if (M == 7) { EXPECT_NEAR(k.out[0], k.state[62], 0.5 * k.state[62]); }
    }
    // A fresh start with one frame decays nothing: the decay rows stay.
    Block one(1, 1);
    for (int t = 0; t < kThirdOctaveBands; ++t) one.level(0, t, 0) = 70.0;
    for (int r = 0; r < kStateRows; ++r) one.state[r] = 0.5 + r;
    one.state[62] = -1.0;
    one.run(b, false);
    for (int r = 2; r < 42; ++r) EXPECT_EQ(one.state[r], 0.5 + r);
    EXPECT_NE(one.state[42 + 8], 42 + 8 + 0.5);

    Block quiet(12, 1);
    std::fill(quiet.levels.begin(), quiet.levels.end(), -26.0206);
    quiet.run(b, false);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(quiet.out[r], 0.0f);
    EXPECT_EQ(quiet.state[62], 0.0);
  }
}

// Identical channels give identical outputs and states.
TEST(Compute, IdenticalChannels) {
  std::mt19937 g(8);
  for (const auto& b : builds()) {
    Block k(40, 3);
    wander(k, g);
    for (int64_t c = 1; c < 3; ++c)
      std::copy(k.levels.begin(), k.levels.begin() + 40 * kThirdOctaveBands,
                k.levels.begin() + c * 40 * kThirdOctaveBands);
    k.run(b, true);
    for (int64_t c = 1; c < 3; ++c) {
      for (int r = 0; r < 10; ++r) EXPECT_EQ(k.out[c * 10 + r], k.out[r]);
      for (int r = 0; r < kStateRows; ++r) EXPECT_EQ(k.state[c * kStateRows + r], k.state[r]);
    }
  }
}

// The builds this processor cannot execute are reported here as skipped.
TEST(Compute, BuildsThisProcessorCannotRun) {
  const std::string missing = sorvel::testing::unrunnable_builds();
  if (!missing.empty()) GTEST_SKIP() << "not run on this processor: " << missing;
}

}  // namespace
