// vk_processor3D against vkdft_3D, both in the same build, for every build:
// fed with M times the block spectra vkdft_3D wrote (an exact product for M a
// power of two), the same
// starting averages and the same weight, both kernels hold the same
// cross-spectral matrix, its one-sided copy and Hr bit for bit; coherence, H1
// and H2 agree bit for bit whenever the two auto terms hold the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dft_chain.hpp"
#include "processor_chain.hpp"
#include "sorvel_test_builds.hpp"
#include "sorvel_test_compare.hpp"

namespace {

using sorvel::cplx;
using namespace sorvel::testing;

struct Fns {
  decltype(&sorvel::sse2::DFT) dft;
  decltype(&sorvel::sse2::COMPUTE) compute;
};
using Pair = BuildWith<Fns>;

Pair pair(sorvel::Build b) {
  return build_with<Fns>(b, {&sorvel::sse2::DFT, &sorvel::sse2::COMPUTE},
                         {&sorvel::avx2::DFT, &sorvel::avx2::COMPUTE},
                         {&sorvel::avx512::DFT, &sorvel::avx512::COMPUTE});
}

// Both kernels' arrays for one block, from the same starting averages.
struct Both {
  int64_t M, N, L;
  std::vector<double> x, P1, Pd, Gd, cohd;  // vkdft_3D
  std::vector<cplx> Xd, Sd, Cd, Hd;
  std::vector<double> Pp, Sa, Gp, cohp;     // vk_processor3D
  std::vector<cplx> Xp, Sp, Cp, Hp;

  Both(int64_t M_, int64_t N_, int64_t L_, bool zero_start, std::mt19937& g)
      : M(M_), N(N_), L(L_) {
    std::normal_distribution<double> d;
    x.resize(M * N);
    for (double& v : x) v = d(g);
    P1.assign(L * N, 0.0);
    Gd.assign(M * N, 0.0);
    Sd.assign(M * N * N, {0.0, 0.0});
    if (!zero_start) {
      for (double& v : P1) v = std::abs(d(g));
      for (double& v : Gd) v = std::abs(d(g));
      for (cplx& v : Sd) v = {d(g), d(g)};
    }
    Xd.assign(M * N, {NAN, NAN});
    Pd.assign(L * N, NAN);
    Cd.assign(L * N * N, {NAN, NAN});
    Hd.assign(L * N * N, {-7.0, -7.0});
    cohd.assign(L * N * N, -7.0);
    Gp = Gd;
    Sp = Sd;
    Pp = Pd;
    Sa = Pd;
    Cp = Cd;
    Hp = Hd;
    cohp = cohd;
  }

  void run(const Pair& p, double a, uint8_t type, const int32_t* rc) {
    p.dft(x.data(), Xd.data(), P1.data(), Pd.data(), Gd.data(), Sd.data(), Cd.data(), Hd.data(),
          cohd.data(), &type, a, M, N, L, rc, true);
    Xp.resize(M * N);
    for (int64_t i = 0; i < M * N; ++i) Xp[i] = {Xd[i].re * double(M), Xd[i].im * double(M)};
    p.compute(Pp.data(), Sa.data(), Xp.data(), cohp.data(), Hp.data(), a, Gp.data(), Sp.data(),
              Cp.data(), L, rc, &type, M, N, true);
  }
};

struct Case {
  int64_t M, N, L;
};
const Case kCases[] = {{1, 2, 1}, {8, 3, 8}, {64, 5, 33}, {256, 17, 129}};

class SameAsVkdft3D : public EachBuild {};
SORVEL_TEST_EACH_BUILD(SameAsVkdft3D);

// General weight and starting averages: the block spectra, the matrix, its
// one-sided copy and Hr agree bit for bit; the auto-spectra differ at most
// in the last bits of the plain build, where the two kernels form the new
// term differently.
TEST_P(SameAsVkdft3D, CrossSpectraAndHr) {
  const Pair p = pair(build());
  std::mt19937 g(17);
  for (const Case& c : kCases) {
    Both k(c.M, c.N, c.L, false, g);
    const int32_t rc[2] = {int32_t(c.N), 1};
    k.run(p, 0.3, 4, rc);
    SCOPED_TRACE("M=" + std::to_string(c.M));
    EXPECT_TRUE(same_array(k.Xp, k.Xd)) << "blockSpectra";
    EXPECT_TRUE(same_array(k.Sp, k.Sd)) << "crossSpectraAvg";
    EXPECT_TRUE(same_array(k.Cp, k.Cd)) << "crossSpectraOneSided";
    EXPECT_TRUE(same_array(k.Hp, k.Hd)) << "Hr";
    EXPECT_TRUE(same_array(k.Pp, k.Pd)) << "powerSpectra";
    if (p.fused) {
      EXPECT_TRUE(same_array(k.Gp, k.Gd)) << "autoSpectraAvg";
    } else {
      for (size_t i = 0; i < k.Gp.size(); ++i)
        ASSERT_NEAR(k.Gp[i], k.Gd[i], 4e-16 * std::abs(k.Gd[i])) << "autoSpectraAvg " << i;
    }
  }
}

// a = 1 on zero starting averages gives both kernels the same auto term
// (powerSpectraAvg there, autoSpectraOneSided here): then coherence, H1, H2
// and, away from overflow, H3 agree bit for bit.
TEST_P(SameAsVkdft3D, CoherenceAndEstimatorsOnEqualAutoTerms) {
  const Pair p = pair(build());
  std::mt19937 g(23);
  for (const Case& c : kCases) {
    for (uint8_t type = 1; type <= 3; ++type) {
      Both k(c.M, c.N, c.L, true, g);
      const int32_t rc[1] = {int32_t(1 + c.N / 2)};
      k.run(p, 1.0, type, rc);
      SCOPED_TRACE("M=" + std::to_string(c.M) + " type=" + std::to_string(type));
      ASSERT_TRUE(same_array(k.Sa, k.P1)) << "the condition: equal auto terms";
      EXPECT_TRUE(same_array(k.Cp, k.Cd));
      EXPECT_TRUE(same_array(k.cohp, k.cohd)) << "coherence";
      EXPECT_TRUE(same_array(k.Hp, k.Hd)) << "estimator";
    }
  }
}

}  // namespace
