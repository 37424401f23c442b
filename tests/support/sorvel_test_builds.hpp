#pragma once
// Test support: which builds this processor can execute, for tests that call
// every build of a routine directly, and a routine's entry points in each.
#include <string>
#include <vector>

#include "sorvel/cpu_features.hpp"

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

// The builds this processor runs, each with its own entry points.
template <class Fns>
std::vector<BuildWith<Fns>> builds_with(const Fns& sse2, const Fns& avx2, const Fns& avx512) {
  const BuildWith<Fns> all[] = {{sse2, Build::sse2, fuses(Build::sse2), false},
                                {avx2, Build::avx2, fuses(Build::avx2), false},
                                {avx512, Build::avx512, fuses(Build::avx512), true}};
  std::vector<BuildWith<Fns>> out;
  for (const auto& b : all)
    if (can_run(b.build)) out.push_back(b);
  return out;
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
  if (can_run(Build::avx2)) out.push_back({{avx2}, Build::avx2, fuses(Build::avx2), false});
  return out;
}

}  // namespace sorvel::testing
