#pragma once
// Test support: a test suite run once for each build of a two-build routine
// (SSE2 and AVX2).  A build this processor cannot run is reported as
// skipped.
//
//   class MyTest : public sorvel::testing::TwoBuilds {};
//   TEST_P(MyTest, Case) { auto fn = pick(&sorvel::sse2::f, &sorvel::avx2::f); ... }
//   SORVEL_TWO_BUILDS(MyTest);
#include <gtest/gtest.h>

#include <string>

#include "sorvel_test_builds.hpp"

namespace sorvel::testing {

class TwoBuilds : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (!can_run(GetParam()))
      GTEST_SKIP() << "this processor cannot run the " << build_name(GetParam()) << " build";
  }
  Build build() const { return GetParam(); }
  // The build fuses the multiply-adds its formulas name.
  bool fused() const { return fuses(GetParam()); }
  // The entry point of this build.
  template <class Fn>
  Fn pick(Fn sse2, Fn avx2) const {
    return GetParam() == Build::sse2 ? sse2 : avx2;
  }
};

}  // namespace sorvel::testing

#define SORVEL_TWO_BUILDS(Suite)                                                        \
  INSTANTIATE_TEST_SUITE_P(Builds, Suite,                                               \
                           ::testing::Values(::sorvel::Build::sse2, ::sorvel::Build::avx2), \
                           [](const auto& info) {                                       \
                             return std::string(info.param == ::sorvel::Build::sse2 ? "SSE2" \
                                                                                   : "AVX2"); \
                           })
