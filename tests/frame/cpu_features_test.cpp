// Feature detection from synthetic register values, and the choice of build.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "sorvel/cpu_features.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel_test_builds.hpp"

// Stand-ins for one routine's three builds; each tells which it is.
namespace sorvel::sse2 {
int probe() { return 2; }
}  // namespace sorvel::sse2
namespace sorvel::avx2 {
int probe() { return 256; }
}  // namespace sorvel::avx2
namespace sorvel::avx512 {
int probe() { return 512; }
}  // namespace sorvel::avx512

namespace {

using namespace sorvel;
using cpu::Snapshot;

void set_vendor(Snapshot& s, const char* v) { std::memcpy(s.vendor, v, 12); }
constexpr uint32_t b(int i) { return 1u << i; }

// A processor that reports every feature of every mask, with the operating
// system enabling the AVX and AVX-512 register state.
Snapshot everything() {
  Snapshot s;
  s.max_leaf = 0x20;
  set_vendor(s, "GenuineIntel");
  s.leaf1_edx = b(0) | b(15) | b(23) | b(24) | b(25) | b(26);
  s.leaf1_ecx = b(0) | b(9) | b(19) | b(20) | b(23) | b(29) | b(28) | b(12) | b(27);
  s.leaf7_ebx = b(3) | b(8) | b(5) | b(17) | b(16) | b(19) | b(21) | b(28) | b(30) | b(31) | b(24);
  s.leaf7_ecx = b(1) | b(14) | b(12) | b(6) | b(8) | b(9) | b(10) | b(11) | b(22) | b(7);
  s.leaf7_edx = b(18) | b(8);
  s.ext1_ecx = b(5);
  s.xcr0 = 0xE7;
  return s;
}

Build chosen(const Snapshot& s, Scheme scheme = Scheme::four) {
  return Build(select_build(cpu::feature_word(s), scheme));
}

uint64_t mask_of(std::initializer_list<int> bits) {
  uint64_t m = 0;
  for (int i : bits) m |= 1ull << i;
  return m;
}

TEST(FeatureMasks, MatchTheFeatureTable) {
  using namespace cpu::bit;
  const uint64_t avx2_class = mask_of({base, x87, cmov, mmx, fxsr, sse, cpu::bit::sse2, sse3, ssse3,
                                       sse41, sse42, popcnt, f16c, avx, fma, bmi, lzcnt,
                                       cpu::bit::avx2});
  EXPECT_EQ(cpu::kMaskAvx2, avx2_class);
  EXPECT_EQ(cpu::kMaskExtAvx2, avx2_class | mask_of({adx, vaes, vpclmulqdq, clwb, shstk, pconfig}));
  EXPECT_EQ(cpu::kMaskAvx512,
            avx2_class | mask_of({adx, vaes, vpclmulqdq, clwb, shstk, avx512dq, avx512f, avx512ifma,
                            avx512cd, avx512bw, avx512vl, avx512vbmi, avx512vpopcntdq,
                            avx512bitalg, avx512vbmi2, gfni, avx512vnni, rdpid,
                            avx512vp2intersect}));
}

TEST(FeatureWord, EveryMaskMetRunsExtendedAvx2) {
  const uint64_t w = cpu::feature_word(everything());
  EXPECT_EQ(w & cpu::kMaskExtAvx2, cpu::kMaskExtAvx2);
  EXPECT_EQ(w & cpu::kMaskAvx512, cpu::kMaskAvx512);
  EXPECT_EQ(chosen(everything()), Build::ext_avx2);
  EXPECT_EQ(chosen(everything(), Scheme::two), Build::avx2);
}

TEST(FeatureWord, Avx512WithoutPconfig) {
  Snapshot s = everything();
  s.leaf7_edx &= ~b(18);
  EXPECT_EQ(chosen(s), Build::avx512);
  // The same processor with the AVX-512 register state left off by the OS.
  s.xcr0 = 0x07;
  const uint64_t w = cpu::feature_word(s);
  EXPECT_EQ(w & (1ull << cpu::bit::avx512f), 0u);
  EXPECT_EQ(chosen(s), Build::avx2);
}

TEST(FeatureWord, NonIntelVendorRunsSse2) {
  for (const char* vendor : {"AuthenticAMD", "HygonGenuine", "GenuineIntex", "            "}) {
    Snapshot s = everything();
    set_vendor(s, vendor);
    EXPECT_EQ(cpu::feature_word(s), 1u) << vendor;
    EXPECT_EQ(chosen(s), Build::sse2) << vendor;
    EXPECT_EQ(chosen(s, Scheme::two), Build::sse2) << vendor;
  }
}

TEST(FeatureWord, NoBasicLeafIsBaseOnly) {
  Snapshot s = everything();
  s.max_leaf = 0;
  EXPECT_EQ(cpu::feature_word(s), 1u);
}

TEST(FeatureWord, LeafSevenIgnoredWhenNotReported) {
  Snapshot s = everything();
  s.max_leaf = 6;
  const uint64_t w = cpu::feature_word(s);
  EXPECT_EQ(w & (1ull << cpu::bit::avx2), 0u);
  EXPECT_EQ(chosen(s), Build::sse2);
}

// Removing one feature of the extended AVX2 mask (but not of the AVX2 mask)
// leaves the AVX2 build; for ADX, VAES, VPCLMULQDQ, CLWB and SHSTK that also
// disqualifies the AVX-512 build.
TEST(FeatureWord, ExtendedConditionsMissing) {
  struct Case {
    const char* name;
    uint32_t Snapshot::*reg;
    int bit;
  } cases[] = {
      {"ADX", &Snapshot::leaf7_ebx, 19},   {"VAES", &Snapshot::leaf7_ecx, 9},
      {"VPCLMULQDQ", &Snapshot::leaf7_ecx, 10}, {"CLWB", &Snapshot::leaf7_ebx, 24},
      {"SHSTK", &Snapshot::leaf7_ecx, 7},
  };
  for (const Case& c : cases) {
    Snapshot s = everything();
    s.*(c.reg) &= ~b(c.bit);
    EXPECT_EQ(chosen(s), Build::avx2) << c.name;
  }
  Snapshot s = everything();
  s.leaf7_edx &= ~b(18);   // no PCONFIG
  s.leaf7_ebx &= ~b(16);   // no AVX-512F
  EXPECT_EQ(chosen(s), Build::avx2) << "no PCONFIG, no AVX-512F";
}

// Removing one feature of the AVX2 mask leaves only the SSE2 build.
TEST(FeatureWord, Avx2ClassMissing) {
  struct Case {
    const char* name;
    uint32_t Snapshot::*reg;
    int bit;
  } cases[] = {
      {"FMA", &Snapshot::leaf1_ecx, 12},  {"F16C", &Snapshot::leaf1_ecx, 29},
      {"BMI1", &Snapshot::leaf7_ebx, 3},  {"BMI2", &Snapshot::leaf7_ebx, 8},
      {"LZCNT", &Snapshot::ext1_ecx, 5},  {"AVX2", &Snapshot::leaf7_ebx, 5},
      {"AVX", &Snapshot::leaf1_ecx, 28},  {"POPCNT", &Snapshot::leaf1_ecx, 23},
      {"SSE4.2", &Snapshot::leaf1_ecx, 20}, {"OSXSAVE", &Snapshot::leaf1_ecx, 27},
  };
  for (const Case& c : cases) {
    Snapshot s = everything();
    s.*(c.reg) &= ~b(c.bit);
    EXPECT_EQ(chosen(s), Build::sse2) << c.name;
    EXPECT_EQ(chosen(s, Scheme::two), Build::sse2) << c.name;
  }
}

TEST(FeatureWord, OperatingSystemState) {
  // XCR0 without the AVX state: no AVX-class bit at all.
  Snapshot s = everything();
  s.xcr0 = 0x03;
  uint64_t w = cpu::feature_word(s);
  for (int bit : {cpu::bit::avx, cpu::bit::avx2, cpu::bit::fma, cpu::bit::f16c, cpu::bit::vaes,
                  cpu::bit::vpclmulqdq, cpu::bit::avx512f})
    EXPECT_EQ(w & (1ull << bit), 0u) << bit;
  EXPECT_NE(w & (1ull << cpu::bit::adx), 0u);
  EXPECT_EQ(chosen(s), Build::sse2);

  // VAES and VPCLMULQDQ need AVX reported as well.
  s = everything();
  s.leaf1_ecx &= ~b(28);
  w = cpu::feature_word(s);
  EXPECT_EQ(w & (1ull << cpu::bit::vaes), 0u);
  EXPECT_EQ(w & (1ull << cpu::bit::vpclmulqdq), 0u);

  // One of the three upper XCR0 bits missing turns off every AVX-512 bit.
  for (uint64_t xcr0 : {0xC7ull, 0xA7ull, 0x67ull}) {
    s = everything();
    s.xcr0 = xcr0;
    w = cpu::feature_word(s);
    EXPECT_EQ(w & (1ull << cpu::bit::avx512f), 0u) << xcr0;
    EXPECT_EQ(w & (1ull << cpu::bit::avx512vl), 0u) << xcr0;
    EXPECT_EQ(chosen(s), Build::ext_avx2) << xcr0;
  }
}

TEST(Selection, ZeroWordSelectsNothing) {
  EXPECT_EQ(select_build(0, Scheme::four), -1);
  EXPECT_EQ(select_build(0, Scheme::two), -1);
  EXPECT_EQ(select_build(1, Scheme::four), int(Build::sse2));
}

// Whichever test asks first (shuffled or filtered runs included), the library
// detects once: never before it is asked, never again after.
TEST(Detection, RunsOnceAndAlwaysSetsTheBaseBit) {
  EXPECT_LE(cpu::detections(), 1u);
  const uint64_t w = cpu::library_word();
  EXPECT_EQ(cpu::detections(), 1u);
  EXPECT_NE(w & 1u, 0u);
  EXPECT_EQ(cpu::library_word(), w);
  (void)SORVEL_TABLE4(probe).chosen();
  (void)SORVEL_TABLE2(probe).chosen();
  EXPECT_EQ(cpu::detections(), 1u);
  EXPECT_EQ(w, cpu::feature_word(cpu::read_processor()));
}

// A table of builds maps each feature word to the build that must run, in
// both schemes, whatever this processor has: the choice the entries make.
TEST(BuildTable, EachFeatureWordRunsItsBuild) {
  constexpr auto four = SORVEL_TABLE4(probe);
  constexpr auto two = SORVEL_TABLE2(probe);
  sorvel::testing::expect_build_table(four, Scheme::four, &sse2::probe, &avx2::probe, &avx512::probe);
  sorvel::testing::expect_build_table(two, Scheme::two, &sse2::probe, &avx2::probe, &avx512::probe);
  // The table is a constant expression: the choice for a word is fixed when
  // the plug-in is compiled, not looked up from anything else.
  static_assert(four.for_word(cpu::kMaskAvx512) == &avx512::probe);
  static_assert(two.for_word(cpu::kMaskAvx512) == &avx2::probe);
  static_assert(four.for_word(cpu::kMaskSse2) == &sse2::probe);
}

}  // namespace
