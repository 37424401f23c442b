/*
 * Reads CPUID and XCR0 and condenses them into one 64-bit feature word kept for the process.
 * read_processor gathers the raw registers in a Snapshot, feature_word maps a Snapshot to bits
 * without touching the processor, and library_word joins the two on first use and keeps the
 * result.
 */
#include "sorvel/cpu_features.hpp"

#include <atomic>
#include <cpuid.h>
#include <cstring>

namespace sorvel::cpu {
namespace {

constexpr bool has(uint32_t reg, int b) { return (reg >> b) & 1u; }

std::atomic<uint64_t> g_word{0};
std::atomic<unsigned> g_detections{0};

}  // namespace

uint64_t feature_word(const Snapshot& s) {
  // The base bit goes into every word, so a finished word is never 0 and library_word can take 0
  // to mean not yet detected.
  uint64_t w = 1ull << bit::base;
  if (s.max_leaf < 1 || std::memcmp(s.vendor, "GenuineIntel", 12) != 0) return w;

  auto set = [&w](int b, bool on) {
    if (on) w |= 1ull << b;
  };
  const uint32_t c1 = s.leaf1_ecx, d1 = s.leaf1_edx;
  const uint32_t b7 = s.max_leaf >= 7 ? s.leaf7_ebx : 0;
  const uint32_t c7 = s.max_leaf >= 7 ? s.leaf7_ecx : 0;
  const uint32_t d7 = s.max_leaf >= 7 ? s.leaf7_edx : 0;

  const bool osxsave = has(c1, 27);
  // XCR0 bits 1 and 2 say that the system saves XMM and YMM state; without that, AVX instructions
  // fault even where CPUID lists them.
  const bool os_avx = osxsave && (s.xcr0 & 0x6) == 0x6;
  // Bits 5 to 7 cover the mask and ZMM registers: XCR0 = 0x7 allows AVX only, 0xE7 AVX-512 as
  // well.
  const bool os_avx512 = os_avx && (s.xcr0 & 0xE0) == 0xE0;
  const bool avx = os_avx && has(c1, 28);

  set(bit::x87, has(d1, 0));
  set(bit::cmov, has(d1, 15));
  set(bit::mmx, has(d1, 23));
  set(bit::fxsr, has(d1, 24));
  set(bit::sse, has(d1, 25));
  set(bit::sse2, has(d1, 26));
  set(bit::sse3, has(c1, 0));
  set(bit::ssse3, has(c1, 9));
  set(bit::sse41, has(c1, 19));
  set(bit::sse42, has(c1, 20));
  set(bit::popcnt, has(c1, 23));
  set(bit::f16c, os_avx && has(c1, 29));
  set(bit::avx, avx);
  set(bit::fma, os_avx && has(c1, 12));
  set(bit::bmi, has(b7, 3) && has(b7, 8));
  set(bit::lzcnt, has(s.ext1_ecx, 5));
  set(bit::avx2, os_avx && has(b7, 5));
  set(bit::avx512dq, os_avx512 && has(b7, 17));
  set(bit::avx512f, os_avx512 && has(b7, 16));
  set(bit::adx, has(b7, 19));
  set(bit::avx512ifma, os_avx512 && has(b7, 21));
  set(bit::avx512cd, os_avx512 && has(b7, 28));
  set(bit::avx512bw, os_avx512 && has(b7, 30));
  set(bit::avx512vl, os_avx512 && has(b7, 31));
  set(bit::avx512vbmi, os_avx512 && has(c7, 1));
  set(bit::avx512vpopcntdq, os_avx512 && has(c7, 14));
  set(bit::avx512bitalg, os_avx512 && has(c7, 12));
  set(bit::avx512vbmi2, os_avx512 && has(c7, 6));
  set(bit::gfni, has(c7, 8));
  set(bit::vaes, avx && has(c7, 9));
  set(bit::vpclmulqdq, avx && has(c7, 10));
  set(bit::avx512vnni, os_avx512 && has(c7, 11));
  set(bit::clwb, has(b7, 24));
  set(bit::rdpid, has(c7, 22));
  set(bit::shstk, has(c7, 7));
  set(bit::pconfig, has(d7, 18));
  set(bit::avx512vp2intersect, os_avx512 && has(d7, 8));
  return w;
}

Snapshot read_processor() {
  Snapshot s;
  unsigned a, b, c, d;
  __cpuid(0, a, b, c, d);
  s.max_leaf = a;
  // CPUID returns the vendor text in the order EBX, EDX, ECX; any other order would break the
  // comparison in feature_word.
  std::memcpy(s.vendor + 0, &b, 4);
  std::memcpy(s.vendor + 4, &d, 4);
  std::memcpy(s.vendor + 8, &c, 4);
  if (s.max_leaf >= 1) {
    __cpuid(1, a, b, c, d);
    s.leaf1_ecx = c;
    s.leaf1_edx = d;
  }
  if (s.max_leaf >= 7) {
    __cpuid_count(7, 0, a, b, c, d);
    s.leaf7_ebx = b;
    s.leaf7_ecx = c;
    s.leaf7_edx = d;
  }
  // Extended leaves have their own maximum, independent of max_leaf.
  __cpuid(0x80000000u, a, b, c, d);
  if (a >= 0x80000001u) {
    __cpuid(0x80000001u, a, b, c, d);
    s.ext1_ecx = c;
  }
  // Without OSXSAVE, xgetbv is an invalid instruction and would end the process.
  if ((s.leaf1_ecx >> 27) & 1u) {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    s.xcr0 = (uint64_t(hi) << 32) | lo;
  }
  return s;
}

uint64_t library_word() {
  uint64_t w = g_word.load(std::memory_order_relaxed);
  // Threads arriving together may each detect and count; the word is all they share, so relaxed
  // order is enough.
  if (w == 0) {
    w = feature_word(read_processor());
    g_detections.fetch_add(1, std::memory_order_relaxed);
    g_word.store(w, std::memory_order_relaxed);
  }
  return w;
}

unsigned detections() { return g_detections.load(std::memory_order_relaxed); }

}  // namespace sorvel::cpu

namespace sorvel {

const char* build_name(Build b) {
  switch (b) {
    case Build::ext_avx2: return "extended AVX2";
    case Build::avx512: return "AVX-512";
    case Build::avx2: return "AVX2";
    case Build::sse2: return "SSE2";
  }
  return "?";
}

}  // namespace sorvel
