#pragma once
// Tables of a routine's builds, indexed by sorvel::Build (cpu_features.hpp).
#include "sorvel/cpu_features.hpp"

// Four builds.  The extended AVX2 build runs the AVX2 code: it differs only in
// when it is chosen.
#define SORVEL_BUILDS4(fn) \
  { &::sorvel::avx2::fn, &::sorvel::avx512::fn, &::sorvel::avx2::fn, &::sorvel::sse2::fn }
// Two builds: AVX2, then SSE2.
#define SORVEL_BUILDS2(fn) \
  { &::sorvel::avx2::fn, &::sorvel::avx2::fn, &::sorvel::avx2::fn, &::sorvel::sse2::fn }

// Declares a routine in every build namespace.
#define SORVEL_DECLARE_BUILDS(decl) \
  namespace sorvel::sse2 {          \
  decl;                             \
  }                                 \
  namespace sorvel::avx2 {          \
  decl;                             \
  }                                 \
  namespace sorvel::avx512 {        \
  decl;                             \
  }
