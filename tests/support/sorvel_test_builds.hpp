#pragma once
// Test support: which builds this processor can execute, for tests that call
// every build of a routine directly.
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

}  // namespace sorvel::testing
