#pragma once
// Test support: the builds a routine test runs on.  Tests that run once per
// build (EachBuild below) report a build this processor cannot execute as
// skipped; the older build lists (runnable_builds, builds_with, two_builds)
// leave it out, for tests that report it themselves (unrunnable_builds).
// Also the check of an entry's table of builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sorvel/cpu_features.hpp"
#include "sorvel/dispatch.hpp"

namespace sorvel::testing {

inline bool can_run(Build b) {
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                    __builtin_cpu_supports("f16c") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  switch (b) {
    case Build::sse2: return true;
    case Build::avx2:
    case Build::ext_avx2: return avx2;
    case Build::avx512:
      return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512cd");
  }
  return false;
}

// The distinct builds (the extended AVX2 build runs the AVX2 code) that this
// processor can execute.
inline std::vector<Build> runnable_builds() {
  std::vector<Build> out;
  for (Build b : {Build::sse2, Build::avx2, Build::avx512})
    if (can_run(b)) out.push_back(b);
  return out;
}

// The names of the distinct builds this processor cannot execute, for tests
// that report them as skipped ("" when it runs them all).
inline std::string unrunnable_builds() {
  std::string out;
  for (Build b : {Build::sse2, Build::avx2, Build::avx512})
    if (!can_run(b)) out += std::string(out.empty() ? "" : ", ") + build_name(b);
  return out;
}

// Every build but SSE2 writes the multiply-adds its formulas allow as fused
// operations.
inline bool fuses(Build b) { return b != Build::sse2; }

// The entry point of build b among those of the SSE2, AVX2 and AVX-512
// builds; the extended AVX2 build runs the AVX2 code.
template <class Fn>
Fn for_build(Build b, Fn sse2, Fn avx2, Fn avx512) {
  switch (b) {
    case Build::sse2: return sse2;
    case Build::avx512: return avx512;
    default: return avx2;
  }
}

// One build of a kernel's routines: the entry points of that build (the
// members of Fns, for example `struct Fns { ComputeFn compute; };`), the
// build, and the arithmetic the build must use.
template <class Fns>
struct BuildWith : Fns {
  Build build;
  bool fused;   // fuses its multiply-adds (every build but SSE2)
  bool avx512;  // the AVX-512 build, which fuses some sums of squares too
};

template <class Fns>
BuildWith<Fns> build_with(Build b, const Fns& sse2, const Fns& avx2, const Fns& avx512) {
  return {for_build(b, sse2, avx2, avx512), b, fuses(b), b == Build::avx512};
}

// The builds this processor runs, each with its own entry points.
template <class Fns>
std::vector<BuildWith<Fns>> builds_with(const Fns& sse2, const Fns& avx2, const Fns& avx512) {
  std::vector<BuildWith<Fns>> out;
  for (Build b : runnable_builds()) out.push_back(build_with(b, sse2, avx2, avx512));
  return out;
}

// Fixture of the tests that run once per build (SSE2, AVX2, AVX-512; the
// extended AVX2 build runs the AVX2 code).  Each suite derives a class of its
// own from it and instantiates it with SORVEL_TEST_EACH_BUILD; the instance of
// a build this processor cannot execute is reported skipped.
class EachBuild : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (!can_run(GetParam()))
      GTEST_SKIP() << "this processor cannot execute the " << build_name(GetParam())
                   << " build: not run";
  }
  Build build() const { return GetParam(); }
};

inline std::string build_test_name(const ::testing::TestParamInfo<Build>& info) {
  switch (info.param) {
    case Build::sse2: return "SSE2";
    case Build::avx2: return "AVX2";
    case Build::avx512: return "AVX512";
    case Build::ext_avx2: return "ExtendedAVX2";
  }
  return "unknown";
}

#define SORVEL_TEST_EACH_BUILD(Suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(                                                             \
      Build, Suite,                                                                     \
      ::testing::Values(::sorvel::Build::sse2, ::sorvel::Build::avx2, ::sorvel::Build::avx512), \
      ::sorvel::testing::build_test_name)

// An entry's table of builds against the routine each kind of processor must
// run, for feature words of every kind, on any machine: the test needs none
// of the features.  sse2, avx2 and avx512 are the routine's three builds.
template <class Fn>
void expect_build_table(const BuildTable<Fn>& table, Scheme scheme, Fn sse2, Fn avx2, Fn avx512) {
  EXPECT_EQ(table.scheme, scheme) << "the entry's build scheme";
  const bool four = scheme == Scheme::four;
  struct Case {
    const char* processor;
    uint64_t word;
    Build four, two;
  } cases[] = {
      {"base bit only (SSE2, or any vendor but Intel)", cpu::kMaskSse2, Build::sse2, Build::sse2},
      {"AVX2 class", cpu::kMaskAvx2, Build::avx2, Build::avx2},
      {"AVX2 class and every bit it does not test", cpu::kMaskAvx2 | (~cpu::kMaskExtAvx2 & ~cpu::kMaskAvx512),
       Build::avx2, Build::avx2},
      {"extended AVX2", cpu::kMaskExtAvx2, Build::ext_avx2, Build::avx2},
      {"AVX-512 without PCONFIG", cpu::kMaskAvx512, Build::avx512, Build::avx2},
      {"every feature", ~0ull, Build::ext_avx2, Build::avx2},
      {"AVX2 class but FMA", cpu::kMaskAvx2 & ~(1ull << cpu::bit::fma), Build::sse2, Build::sse2},
  };
  for (const Case& c : cases) {
    const Fn want = for_build(four ? c.four : c.two, sse2, avx2, avx512);
    EXPECT_EQ(table.for_word(c.word), want) << c.processor;
  }
  EXPECT_EQ(table.for_word(0), nullptr) << "a zero word selects nothing";
  EXPECT_EQ(table.chosen(), table.for_word(cpu::library_word())) << "this processor";
}

// The same check for a routine built only for SSE2 and AVX2 (the two-build
// scheme, where an AVX-512 processor runs the AVX2 code).
template <class Fn>
void expect_build_table(const BuildTable<Fn>& table, Scheme scheme, Fn sse2, Fn avx2) {
  expect_build_table(table, scheme, sse2, avx2, avx2);
}

}  // namespace sorvel::testing

namespace sorvel::testing {

// The one entry point of a routine in one build.
template <class Fn>
struct Entry {
  Fn fn;
};

// The builds of a routine that has only an SSE2 and an AVX2 build, that
// this processor runs.
template <class Fn>
std::vector<BuildWith<Entry<Fn>>> two_builds(Fn sse2, Fn avx2) {
  std::vector<BuildWith<Entry<Fn>>> out;
  out.push_back({{sse2}, Build::sse2, fuses(Build::sse2), false});
  if (can_run(Build::avx2)) {
    out.push_back({{avx2}, Build::avx2, fuses(Build::avx2), false});
  } else {
    static const bool said = (std::fprintf(stderr, "note: this processor cannot execute the AVX2 "
                                                   "build: its tests do not run\n"),
                              true);
    (void)said;
  }
  return out;
}

}  // namespace sorvel::testing
