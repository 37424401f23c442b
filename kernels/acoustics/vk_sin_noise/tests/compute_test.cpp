// vk_sin_noise's routine in every build this processor runs, and its
// uniform stream: sines to the last bits of the vector sine, the scaled and
// noisy variants exactly from those sines, the same bits on every thread
// count, nothing written outside the columns; the stream continues one
// well-known engine from call to call.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "compute.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"
#include "sorvel_test_threads.hpp"
#include "uniform_stream.hpp"

namespace {

using namespace sorvel::testing;
using Fn = decltype(&sorvel::sse2::COMPUTE);

auto builds() { return two_builds<Fn>(&sorvel::sse2::COMPUTE, &sorvel::avx2::COMPUTE); }

constexpr double kGuard = -4242.0;

// The entry runs the build that each kind of processor must run.
TEST(Dispatch, EachFeatureWordRunsItsBuild) {
  expect_build_table(sorvel::entry::vk_sin_noise, sorvel::Scheme::two, &sorvel::sse2::COMPUTE,
                     &sorvel::avx2::COMPUTE);
}

// The stream is the 64-bit Mersenne Twister from its default seed, 53 bits
// per draw, and a second request continues where the first ended.
TEST(UniformStream, ContinuesOneDefaultSeededEngine) {
  std::mt19937_64 e;
  std::vector<double> a(1000), b(7);
  sorvel::sin_noise::draw_uniform(a.data(), 1000);
  sorvel::sin_noise::draw_uniform(b.data(), 0);
  sorvel::sin_noise::draw_uniform(b.data(), 7);
  for (double v : a) {
    EXPECT_EQ(v, double(e() >> 11) * 0x1.0p-53);
    EXPECT_TRUE(v >= 0.0 && v < 1.0);
  }
  for (double v : b) EXPECT_EQ(v, double(e() >> 11) * 0x1.0p-53);
}

// Column lengths around the vector width and the chunk, several columns:
// one input gives the sine (within a few units in the last place of libm's),
// two give exactly that sine times A, three exactly A s + (2 U - 1) B; the
// same bits for thread counts 1, 2, 7 and more than the columns.
TEST(SinNoise, VariantsFromOneSine) {
  std::mt19937 g(13);
  std::uniform_real_distribution<double> ph(-50.0, 50.0), u(0.0, 1.0);
  struct Case {
    int64_t M, N;
  } cases[] = {{0, 3}, {4, 0}, {1, 1}, {3, 2}, {5, 3}, {256, 2}, {257, 3}, {1000, 4}};
  const double A = 1.75, B = 0.3;
  for (const auto& b : builds())
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << sorvel::build_name(b.build) << " M=" << c.M
                                        << " N=" << c.N);
      const int64_t n = c.M * c.N;
      std::vector<double> phase(n), U(n);
      for (auto& v : phase) v = ph(g);
      for (auto& v : U) v = u(g);
      std::vector<std::vector<double>> first(4);
      for (int threads : {1, 2, 7, int(c.N) + 2}) {
        ThreadCount tc(threads);
        std::vector<std::vector<double>> y(4);
        for (int inputs = 1; inputs <= 3; ++inputs) {
          y[inputs].assign(n + 2, kGuard);
          if (inputs == 3) std::copy(U.begin(), U.end(), y[3].begin());
          b.fn(phase.data(), y[inputs].data(), c.M, c.N, inputs, A, B);
          EXPECT_EQ(y[inputs][n], kGuard);
          EXPECT_EQ(y[inputs][n + 1], kGuard);
          if (first[inputs].empty()) first[inputs] = y[inputs];
          else EXPECT_TRUE(same_array(y[inputs], first[inputs])) << threads << " threads";
        }
        for (int64_t i = 0; i < n; ++i) {
          const double s = y[1][i];
          EXPECT_NEAR(s, std::sin(phase[i]), 1e-15) << i;
          EXPECT_EQ(y[2][i], s * A) << i;
          EXPECT_EQ(y[3][i], A * s + (U[i] * 2.0 - 1.0) * B) << i;
        }
      }
    }
}

// NaN and infinite phases give NaN; with A = 0 and no noise amplitude the
// signal is zero, and with B = 0 the noise term vanishes.
TEST(SinNoise, SpecialPhasesAndAmplitudes) {
  for (const auto& b : builds()) {
    SCOPED_TRACE(sorvel::build_name(b.build));
    const std::vector<double> phase = {NAN, INFINITY, -INFINITY, 0.5};
    std::vector<double> y(4), z(4), w = {0.9, 0.1, 0.5, 0.25};
    b.fn(phase.data(), y.data(), 4, 1, 1, 1.0, 0.0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(y[i]));
    b.fn(phase.data() + 3, z.data(), 1, 1, 2, 0.0, 0.0);
    EXPECT_EQ(z[0], 0.0);
    b.fn(phase.data() + 3, w.data() + 3, 1, 1, 3, 2.0, 0.0);
    EXPECT_EQ(w[3], 2.0 * y[3]);
  }
}

}  // namespace
