#pragma once
// Processor features and the choice of a build.
//
// Detection is split in two: reading the processor (CPUID and XGETBV) into a
// snapshot of register values, and a pure function from such a snapshot to
// the feature word.  The pure function is what the tests exercise.
#include <cstdint>

namespace sorvel::cpu {

// Register values read from the processor.  Leaves that the processor does
// not report stay zero.
struct Snapshot {
  uint32_t max_leaf = 0;     // leaf 0 EAX
  char vendor[12] = {};      // leaf 0 EBX, EDX, ECX
  uint32_t leaf1_ecx = 0;
  uint32_t leaf1_edx = 0;
  uint32_t leaf7_ebx = 0;    // leaf 7, subleaf 0
  uint32_t leaf7_ecx = 0;
  uint32_t leaf7_edx = 0;
  uint32_t ext1_ecx = 0;     // leaf 0x80000001 ECX
  uint64_t xcr0 = 0;         // read only when OSXSAVE is reported
};

// Bits of the feature word.
namespace bit {
inline constexpr int base = 0, x87 = 1, cmov = 2, mmx = 3, fxsr = 4, sse = 5,
                     sse2 = 6, sse3 = 7, ssse3 = 8, sse41 = 9, sse42 = 10,
                     popcnt = 12, f16c = 15, avx = 16, fma = 18, bmi = 19,
                     lzcnt = 20, avx2 = 23, avx512dq = 24, avx512f = 27,
                     adx = 28, avx512ifma = 30, avx512cd = 34, avx512bw = 37,
                     avx512vl = 38, avx512vbmi = 39, avx512vpopcntdq = 42,
                     avx512bitalg = 43, avx512vbmi2 = 44, gfni = 45, vaes = 46,
                     vpclmulqdq = 47, avx512vnni = 48, clwb = 49, rdpid = 50,
                     shstk = 52, pconfig = 55, avx512vp2intersect = 56;
}  // namespace bit

// Requirement masks, in the order in which the builds are tried.
inline constexpr uint64_t kMaskExtAvx2 = 0x92C000109D97FFull;
inline constexpr uint64_t kMaskAvx512 = 0x117FCE4599D97FFull;
inline constexpr uint64_t kMaskAvx2 = 0x9D97FFull;
inline constexpr uint64_t kMaskSse2 = 0x1ull;

// The feature word for a processor that reports these registers.
uint64_t feature_word(const Snapshot& s);

// Reads this processor.
Snapshot read_processor();

// The library's word, detected on first use and kept while it stays loaded.
uint64_t library_word();

// Number of detections this library has run (for tests of the once-only rule).
unsigned detections();

}  // namespace sorvel::cpu

namespace sorvel {

enum class Build : int { ext_avx2 = 0, avx512 = 1, avx2 = 2, sse2 = 3 };
enum class Scheme : int { four = 4, two = 2 };

// The first build of the scheme whose mask the word meets.  A zero word
// meets none; the caller then detects and asks again.
constexpr int select_build(uint64_t word, Scheme scheme) {
  auto meets = [word](uint64_t mask) { return (word & mask) == mask; };
  if (scheme == Scheme::four && meets(cpu::kMaskExtAvx2)) return int(Build::ext_avx2);
  if (scheme == Scheme::four && meets(cpu::kMaskAvx512)) return int(Build::avx512);
  if (meets(cpu::kMaskAvx2)) return int(Build::avx2);
  if (word & cpu::kMaskSse2) return int(Build::sse2);
  return -1;
}

const char* build_name(Build b);

}  // namespace sorvel
