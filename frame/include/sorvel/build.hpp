#pragma once
// Per-build compilation.  Routine sources are compiled once per processor
// build with SORVEL_NS naming the build's namespace (sse2, avx2, avx512);
// everything they define lives in sorvel::SORVEL_NS, so no inline function or
// template of one build can be merged with another build's copy.
#ifndef SORVEL_NS
#error "routine sources are compiled once per build; see cmake/SorvelKernel.cmake"
#endif

#include <cstdint>

namespace sorvel::SORVEL_NS {

// Builds with FMA fuse the products their formulas name; SSE2 keeps the
// plain forms.
inline constexpr bool kFused = SORVEL_FUSED != 0;
// The AVX-512 build also fuses the squared modulus in its vector loops.
inline constexpr bool kAvx512 = SORVEL_AVX512 != 0;

// Lines that a long column takes one at a time, in the plain form, before the
// AVX-512 vector loops reach a 32-byte boundary of the real output column.
inline int64_t avx512_lead(const double* out, int64_t lines) {
  if (lines < 359) return 0;
  const auto addr = reinterpret_cast<uintptr_t>(out);
  if (addr % 8 != 0) return 0;
  return int64_t((32 - addr % 32) % 32 / 8);
}

}  // namespace sorvel::SORVEL_NS
