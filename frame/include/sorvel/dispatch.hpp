#pragma once
// Tables of a routine's builds, indexed by sorvel::Build (cpu_features.hpp).
// Every entry runs its routine through such a table (SORVEL_TABLE4,
// SORVEL_TABLE2 below), declared next to the routine.
#include <cstdint>

#include "sorvel/cpu_features.hpp"

// The build lists the tables hold.  Four builds: the extended AVX2 build
// runs the AVX2 code, it differs only in when it is chosen.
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

namespace sorvel {

// A routine's builds with the scheme that chooses among them.  The entry
// calls chosen(); for_word() is the same choice for any feature word, so a
// test can check the routine each kind of processor runs on any machine.
template <class Fn>
struct BuildTable {
  Scheme scheme;
  Fn fn[4];  // indexed by Build

  // The routine a processor with this feature word runs; none for a zero
  // word (nothing detected yet).
  constexpr Fn for_word(uint64_t word) const {
    const int b = select_build(word, scheme);
    return b < 0 ? nullptr : fn[b];
  }
  // The routine this processor runs; detection runs on the library's first call.
  Fn chosen() const { return for_word(cpu::library_word()); }
};

}  // namespace sorvel

// The table of routine `fn` in the four-build and in the two-build scheme.
#define SORVEL_TABLE4(fn) \
  (::sorvel::BuildTable<decltype(&::sorvel::sse2::fn)>{::sorvel::Scheme::four, SORVEL_BUILDS4(fn)})
#define SORVEL_TABLE2(fn) SORVEL_TABLE2_OF(fn, decltype(&::sorvel::sse2::fn))
// The two-build table of the routine `fn` of one signature, for routines of
// one name declared for several element classes: the rest of the arguments
// is the routine's pointer type, for example
//   SORVEL_TABLE2_OF(COMPUTE, void (*)(const float*, int64_t, float*))
#define SORVEL_TABLE2_OF(fn, ...) \
  (::sorvel::BuildTable<__VA_ARGS__>{::sorvel::Scheme::two, SORVEL_BUILDS2(fn)})
