// The reading core's pieces on their own: fixed-width fields, the text
// rules, the line view and the binary number formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "uff_binary.hpp"
#include "uff_fields.hpp"
#include "uff_source.hpp"
#include "uff_test_support.hpp"

namespace {

using namespace sorvel::uff;

// Blanks are dropped wherever they stand, so "  1 2 " reads as 12 and " - 12" as -12, and an empty
// or all-blank field is 0. A sign with no digit after it is refused, though, and so are a trailing
// sign, a tab and a carriage return.
TEST(UffFields, IntegerFields) {
  struct Case {
    const char* field;
    int bits;
    bool ok;
    int64_t value;
  };
  // The second entry is the width the value must fit, whatever type receives it: 127 passes at 8
  // bits and 128 does not. INT32_MIN and INT64_MIN are accepted although their magnitudes exceed
  // the positive limits, so a reader that negates after accumulating needs care there.
  const Case cases[] = {
      {"    -1", 32, true, -1},          {"      ", 32, true, 0},
      {"", 32, true, 0},                 {"  1 2 ", 32, true, 12},
      {" - 12", 32, true, -12},          {"+7", 32, true, 7},
      {"  +  ", 32, false, 0},           {"12-", 32, false, 0},
      {"1.0", 32, false, 0},             {"  58b", 32, false, 0},
      {"-2147483648", 32, true, INT32_MIN}, {"2147483648", 32, false, 0},
      {"127", 8, true, 127},             {"128", 8, false, 0},
      {"-128", 8, true, -128},           {"32767", 16, true, 32767},
      {"-32769", 16, false, 0},          {"9223372036854775807", 64, true, INT64_MAX},
      {"9223372036854775808", 64, false, 0}, {"-9223372036854775808", 64, true, INT64_MIN},
      {"1\t2", 32, false, 0},            {"1\r", 32, false, 0},
  };
  for (const Case& c : cases) {
    // No expected value is 99, so a parse that reports success without storing its result is
    // caught. What v holds after a refusal is left open.
    int64_t v = 99;
    EXPECT_EQ(parse_int(c.field, c.bits, v), c.ok) << "[" << c.field << "]";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << "[" << c.field << "]";
    }
  }
}

// Decimal numbers against the C library's correctly rounded conversion of
// the same number written plainly.
TEST(UffFields, RealFields) {
  struct Case {
    const char* field;
    // Both apply conditionally. Without a point in the field the digits are divided by
    // 10^decimals: "1 2 3" with 5 gives 123 / 10^5 = 0.00123. Without an exponent the value is
    // further divided by 10^scale: "125.0" with scale 1 gives 12.5, while "1.2500000E+02" stays
    // 125. With neither, both divisions add up: "1" with 16 and 1 is 1e-17.
    int decimals, scale;
    const char* plain;  // nullptr: not a number
  };
  const Case cases[] = {
      {" -1.47553E-02", 5, 0, "-1.47553e-2"},
      {"      1234567", 5, 0, "12.34567"},      // implied decimals
      {"    1234567E2", 5, 0, "1234.567"},      // implied decimals and an exponent
      {"  1.00000D+00", 5, 0, "1"},             // D exponent
      {"  1.00000d-01", 5, 0, "0.1"},
      {"    1.0-05", 5, 0, "1e-5"},             // exponent without a letter
      {"    1.0+5", 5, 0, "1e5"},
      {"  2.5E 1", 5, 0, "25"},                 // blanks ignored everywhere
      {"1 2 3", 5, 0, "0.00123"},
      {"  .5", 5, 0, "0.5"},
      {"  5.", 5, 0, "5"},
      {"0.00000E+000", 5, 0, "0"},              // three-digit exponent
      {"  -0.0", 5, 0, "-0"},
      {"             ", 5, 0, "0"},
      {"", 12, 0, "0"},
      {"          125.0", 7, 1, "12.5"},        // scale factor without exponent
      {"  1.2500000E+02", 7, 1, "125"},         // ... and with one
      {"              1", 16, 1, "1e-17"},
      {"                        1", 17, 0, "1e-17"},
      {"1.0000000000000000D+00", 16, 1, "1"},
      {"1.0E+40", 5, 0, "1e40"},
      {"-1", 5, 0, "-1e-5"},
      {"-", 5, 0, nullptr},
      {"1.0E", 5, 0, nullptr},
      {"1.0E+", 5, 0, nullptr},
      {"1.2.3", 5, 0, nullptr},
      {" .", 5, 0, nullptr},
      {"E5", 5, 0, nullptr},
      {"1.0F5", 5, 0, nullptr},
      {"NaN", 5, 0, nullptr},
      {"1.0E5.0", 5, 0, nullptr},
      {"1,5", 5, 0, nullptr},
  };
  for (const Case& c : cases) {
    float f = 99;
    double d = 99;
    // The type of the last argument selects the precision, so each field is converted twice from
    // its text, and a refusal must not depend on the precision.
    const bool okf = parse_real(c.field, c.decimals, c.scale, f);
    const bool okd = parse_real(c.field, c.decimals, c.scale, d);
    EXPECT_EQ(okf, c.plain != nullptr) << "[" << c.field << "]";
    EXPECT_EQ(okd, c.plain != nullptr) << "[" << c.field << "]";
    if (!c.plain) continue;
    const float wf = std::strtof(c.plain, nullptr);
    const double wd = std::strtod(c.plain, nullptr);
    // -0 and 0 compare equal, so the sign needs its own check; the "  -0.0" case depends on it.
    EXPECT_EQ(std::signbit(f), std::signbit(wf)) << "[" << c.field << "]";
    EXPECT_EQ(f, wf) << "[" << c.field << "]";
    EXPECT_EQ(d, wd) << "[" << c.field << "]";
  }
}

// Random decimals as the writers print them (%13.5E, %20.12E, %25.16E and
// a few more digits), against the C library's correctly rounded reading.
TEST(UffFields, RandomDecimalsRoundedCorrectly) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> expo(-160, 160), digits(0, 18);
  char buf[64];
  for (int i = 0; i < 200000; ++i) {
    // Magnitudes reach about 10 * 2^160, or 1.5e49, and go down past 2^-160. Both ends lie outside
    // single precision but well inside double, so the loop also covers overflow to infinity and
    // underflow to subnormals and zero in the float reading.
    const double v = std::ldexp(mant(rng), expo(rng));
    const int d = digits(rng);
    // The # flag keeps the point even with no digits after it, as in "3.E+05". Without a point the
    // 5 implied decimals passed below would divide the value by 10^5, and the C library's reading
    // would no longer be comparable.
    std::snprintf(buf, sizeof buf, i % 3 ? "%#.*E" : "%#.*e", d, v);  // always a point
    if (std::strlen(buf) > 32) continue;
    float f;
    double x;
    ASSERT_TRUE(parse_real(buf, 5, 0, f)) << buf;
    ASSERT_TRUE(parse_real(buf, 5, 0, x)) << buf;
    const float wf = std::strtof(buf, nullptr);
    const double wx = std::strtod(buf, nullptr);
    // Bits are compared rather than values, so a negative number that underflows must give -0 here
    // as well.
    ASSERT_EQ(std::memcmp(&f, &wf, 4), 0) << buf;
    ASSERT_EQ(std::memcmp(&x, &wx, 8), 0) << buf;
  }
}

// Single precision is rounded once from the decimal, not through double:
// 1.00000005960464477539062501 lies just above the midpoint between 1 and
// the next float, which a detour through double rounds down to the midpoint
// and then to even.
TEST(UffFields, SingleRoundedOnce) {
  float f;
  // The excess over the midpoint 1 + 2^-24 is 1e-26, far below the 2^-52 spacing of doubles at 1,
  // so an intermediate double cannot hold it.
  ASSERT_TRUE(parse_real("1.00000005960464477539062501", 0, 0, f));
  EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
}

// A well-formed number outside the range of the type is still a success: it becomes infinity or
// zero with its sign kept, and the caller gets no refusal to act on.
TEST(UffFields, OutOfRangeGivesInfinityOrZero) {
  float f;
  double d;
  ASSERT_TRUE(parse_real("1.0E+39", 5, 0, f));
  EXPECT_EQ(f, std::numeric_limits<float>::infinity());
  ASSERT_TRUE(parse_real("-1.0E+999", 5, 0, d));
  EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
  ASSERT_TRUE(parse_real("-1.0E-60", 5, 0, f));
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(std::signbit(f));
  ASSERT_TRUE(parse_real("1.0E-40", 5, 0, f));  // a subnormal single
  EXPECT_EQ(f, std::strtof("1e-40", nullptr));
}

TEST(UffFields, TextRules) {
  // The arguments are a zero-based start and a width. The result has exactly that width, filled
  // with blanks where the line is too short, even when the start lies past its end.
  EXPECT_EQ(text_field("abc", 0, 6), "abc   ");
  EXPECT_EQ(text_field("abcdefgh", 2, 3), "cde");
  EXPECT_EQ(text_field("ab", 5, 3), "   ");

  // Left adjustment moves the leading blanks to the end, so the text keeps its length: two blanks,
  // "Test" and four blanks become "Test" and six blanks.
  std::string t = "  Test    ";
  left_adjust(t);
  EXPECT_EQ(t, "Test      ");
  t = "\tTab ";
  left_adjust(t);  // only the blank counts
  EXPECT_EQ(t, "\tTab ");
  t = "     ";
  left_adjust(t);
  EXPECT_EQ(t, "     ");

  t = "a\xE4\x7F\x80 \xFF   ";
  byte_clamp(t);
  EXPECT_EQ(t, "a\x7F\x7F\x7F \x7F   ");
  t = "ab   \xE9";  // the used part runs to the last non-blank byte
  byte_clamp(t);
  EXPECT_EQ(t, "ab   \x7F");
  EXPECT_EQ(used_part("  a b  "), "  a b");
  EXPECT_EQ(used_part("   "), "");

  // This test looks at the first six bytes alone: four blanks and "-1". What follows is ignored,
  // but the position matters, so "-1" at the start of the line does not count.
  EXPECT_TRUE(starts_with_delimiter("    -1"));
  EXPECT_TRUE(starts_with_delimiter("    -1xyz"));
  EXPECT_FALSE(starts_with_delimiter("   -1 "));
  EXPECT_FALSE(starts_with_delimiter("-1"));
  // The stricter test also wants blanks up to the given column. Six bytes and 34 blanks fill 40
  // columns, so "tail" begins in column 41 and is ignored; with 33 blanks the x falls in column 40
  // and the line is no delimiter.
  EXPECT_TRUE(is_delimiter_field("    -1", 40));
  EXPECT_TRUE(is_delimiter_field("    -1" + std::string(34, ' ') + "tail", 40));
  EXPECT_FALSE(is_delimiter_field("    -1" + std::string(33, ' ') + "x", 40));
  EXPECT_FALSE(is_delimiter_field("    -1  2", 80));
}

// ------------------------------------------------------------------ lines

// The lines of `bytes` as the file model defines them.
std::vector<std::string> reference_lines(const std::string& bytes, bool* last_terminated) {
  std::vector<std::string> lines;
  size_t start = 0;
  *last_terminated = true;
  // A final line end does not open another, empty line: "a\n" is one line. Empty input has no
  // lines and leaves the flag true.
  while (start < bytes.size()) {
    const size_t nl = bytes.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(bytes.substr(start));
      *last_terminated = false;
      break;
    }
    std::string l = bytes.substr(start, nl - start);
    // One carriage return is removed, and only in front of a line feed. "a\r\r\n" gives "a\r", and
    // an unterminated last line keeps a trailing carriage return.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    start = nl + 1;
  }
  return lines;
}

TEST(UffTextView, LinesAtEveryWindow) {
  std::mt19937 rng(7);
  // The line feed appears twice, so about a quarter of the bytes end a line; empty lines, stray
  // carriage returns and CR LF pairs straddling a window edge become frequent.
  const char alphabet[] = {'a', ' ', '\r', '\n', '-', '1', '\n', 'x'};
  for (int trial = 0; trial < 40; ++trial) {
    std::string bytes;
    const int n = int(rng() % 3000);
    for (int i = 0; i < n; ++i) bytes += alphabet[rng() % sizeof alphabet];
    if (trial % 5 == 0) bytes += std::string(1500, 'L') + "\r\n" + "tail";  // a line longer than the window
    bool terminated;
    const auto want = reference_lines(bytes, &terminated);
    // The 1500-byte line exceeds the first two windows and fits the last two, so the same bytes
    // are checked both cut to their head and whole.
    for (size_t window : {size_t(512), size_t(777), size_t(4096), size_t(1) << 20}) {
      MemorySource src(bytes.data(), bytes.size());
      TextView view(src, window);
      std::string_view line;
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(view.next(line), Read::ok);
        const std::string& w = want[i];
        // Lines longer than the window keep their head only.
        if (w.size() > window)
          EXPECT_EQ(line, w.substr(0, TextView::kKept)) << "line " << i;
        else
          EXPECT_EQ(line, w) << "line " << i << ", window " << window;
        // Only the last line can lack its line end, so each earlier one must report true,
        // including a line cut to its head.
        EXPECT_EQ(view.terminated(), i + 1 < want.size() || terminated);
      }
      EXPECT_EQ(view.next(line), Read::end);
      EXPECT_EQ(view.next(line), Read::end);
      EXPECT_EQ(view.position(), int64_t(bytes.size()));
    }
  }
}

// Positions are byte offsets in the file, line ends included: after "ab" and its CR LF the view
// stands at 4, though the line has two characters. Seeking may land inside a line, and offset 5
// then gives just "d". The end of the file is a valid target; one byte further or a negative
// offset is refused.
TEST(UffTextView, PositionAndSeek) {
  const std::string bytes = "ab\r\ncd\nlast";
  MemorySource src(bytes.data(), bytes.size());
  TextView view(src, 512);
  std::string_view line;
  EXPECT_EQ(view.position(), 0);
  ASSERT_EQ(view.next(line), Read::ok);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(view.position(), 4);
  EXPECT_EQ(view.remaining(), int64_t(bytes.size()) - 4);
  ASSERT_TRUE(view.seek(5));
  ASSERT_EQ(view.next(line), Read::ok);
  EXPECT_EQ(line, "d");
  ASSERT_TRUE(view.seek(int64_t(bytes.size())));
  EXPECT_EQ(view.next(line), Read::end);
  EXPECT_FALSE(view.seek(int64_t(bytes.size()) + 1));
  EXPECT_FALSE(view.seek(-1));
  // Having reached the end and refused two seeks, the view must still be able to go back and read
  // on.
  ASSERT_TRUE(view.seek(7));
  ASSERT_EQ(view.next(line), Read::ok);
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(view.terminated());
}

// A source whose access fails after some bytes.
class FailingSource final : public Source {
 public:
  FailingSource(std::string bytes, int64_t fail_at) : bytes_(std::move(bytes)), fail_at_(fail_at) {}
  // The full size is reported, so the failure cannot be mistaken for the end of the file.
  int64_t size() const override { return int64_t(bytes_.size()); }
  int64_t read_at(int64_t offset, void* dst, int64_t n) override {
    // A request reaching past the limit fails as a whole; no partial count is returned.
    if (offset + n > fail_at_) return -1;
    MemorySource m(bytes_.data(), bytes_.size());
    return m.read_at(offset, dst, n);
  }

 private:
  std::string bytes_;
  int64_t fail_at_;
};

TEST(UffTextView, FailedAccessIsAnError) {
  FailingSource src(std::string(3000, 'a'), 1000);
  TextView view(src, 512);
  std::string_view line;
  // The first 1000 bytes hold no line end, so the search for one has to run into the failing part.
  // The result must be an error, not the head of the line or an end of file.
  EXPECT_EQ(view.next(line), Read::error);
}

// ------------------------------------------------------------------ numbers

TEST(UffBinary, FormatsByHeaderFields) {
  // The first argument picks the family: 1 VAX, 2 IEEE, 3 IBM. The second decides the byte order
  // for IEEE, where 2 means big-endian and both 1 and 0 little-endian. Other families give an
  // empty result.
  EXPECT_EQ(number_format(1, 2), NumberFormat::vax);
  EXPECT_EQ(number_format(2, 1), NumberFormat::ieee_le);
  EXPECT_EQ(number_format(2, 0), NumberFormat::ieee_le);
  EXPECT_EQ(number_format(2, 2), NumberFormat::ieee_be);
  EXPECT_EQ(number_format(3, 1), NumberFormat::ibm);
  EXPECT_FALSE(number_format(4, 1));
  EXPECT_FALSE(number_format(0, 1));
}

// Published bit patterns of each format.
TEST(UffBinary, PublishedPatterns) {
  struct Case {
    NumberFormat format;
    int bytes;
    unsigned char p[8];
    double value;
  };
  // In VAX order the bytes 80 40 form the word 0x4080: exponent field 129, fraction 0.5, hence 0.5
  // * 2^(129-128) = 1. In IBM format 42 64 means 16^(0x42-64) * 0x64/256 = 256 * 100/256 = 100.
  const Case cases[] = {
      {NumberFormat::vax, 4, {0x80, 0x40, 0x00, 0x00}, 1.0},
      {NumberFormat::vax, 4, {0x00, 0x40, 0x00, 0x00}, 0.5},
      {NumberFormat::vax, 4, {0x80, 0xC0, 0x00, 0x00}, -1.0},
      {NumberFormat::vax, 8, {0x80, 0x40, 0, 0, 0, 0, 0, 0}, 1.0},
      {NumberFormat::ibm, 4, {0x42, 0x64, 0x00, 0x00}, 100.0},
      {NumberFormat::ibm, 4, {0xC2, 0x76, 0xA0, 0x00}, -118.625},
      {NumberFormat::ibm, 8, {0xC2, 0x76, 0xA0, 0, 0, 0, 0, 0}, -118.625},
      {NumberFormat::ieee_be, 4, {0x3F, 0x80, 0x00, 0x00}, 1.0},
      {NumberFormat::ieee_le, 8, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 1.0},
  };
  for (const Case& c : cases) {
    if (c.bytes == 4)
      EXPECT_EQ(decode4(c.format, c.p), float(c.value));
    else
      EXPECT_EQ(decode8(c.format, c.p), c.value);
    unsigned char back[8] = {};
    if (c.bytes == 4)
      uff_test::encode4(c.format, float(c.value), back);
    else
      uff_test::encode8(c.format, c.value, back);
    // The test's own encoder must give back the same bytes, which anchors it to these patterns
    // before the round trips below rely on it.
    EXPECT_EQ(0, std::memcmp(back, c.p, size_t(c.bytes))) << c.value;
  }
}

TEST(UffBinary, SpecialPatterns) {
  // VAX: exponent 0 with the sign set is a reserved operand, without it zero.
  const unsigned char reserved[4] = {0x00, 0x80, 0x12, 0x34};
  EXPECT_TRUE(std::isnan(decode4(NumberFormat::vax, reserved)));
  // The word is 0x007F: sign and exponent are 0 but fraction bits are set, and the value is still
  // zero.
  const unsigned char dirty[4] = {0x7F, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(decode4(NumberFormat::vax, dirty), 0.0f);
  const unsigned char reserved8[8] = {0x00, 0x80, 1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(std::isnan(decode8(NumberFormat::vax, reserved8)));
  // VAX F with exponent 1: 2^-128, a subnormal single.
  const unsigned char tiny[4] = {0x80, 0x00, 0x00, 0x00};
  EXPECT_EQ(decode4(NumberFormat::vax, tiny), std::ldexp(1.0f, -128));
  // The largest VAX F: (1 - 2^-24) * 2^127.
  const unsigned char big[4] = {0xFF, 0x7F, 0xFF, 0xFF};
  // Exponent field 255 is an ordinary exponent in VAX format, not the mark of infinity or NaN that
  // it is in IEEE single.
  EXPECT_EQ(decode4(NumberFormat::vax, big), std::ldexp(1.0f - std::ldexp(1.0f, -24), 127));
  // VAX D: 55 fraction bits rounded to 52, ties to even.
  const auto vaxd = [](uint64_t frac55) {
    const uint64_t w = (uint64_t(129) << 55) | frac55;  // 1.fff * 2^0
    unsigned char p[8];
    // The most significant 16-bit word comes first, but each word is stored low byte first. With a
    // zero fraction the first word is 0x4080, written 80 40, as in the pattern for 1.0 above.
    for (int k = 0; k < 4; ++k) {
      const uint16_t word = uint16_t(w >> (48 - 16 * k));
      p[2 * k] = (unsigned char)word;
      p[2 * k + 1] = (unsigned char)(word >> 8);
    }
    return decode8(NumberFormat::vax, p);
  };
  // One step of a double at 1 equals 8 units of the 55-bit fraction, so 0b100 is exactly half a
  // step and 0b1100 one and a half.
  const double ulp = std::ldexp(1.0, -52);
  EXPECT_EQ(vaxd(0b100), 1.0);            // tie, even stays
  EXPECT_EQ(vaxd(0b1100), 1.0 + 2 * ulp);  // tie, odd rounds up
  EXPECT_EQ(vaxd(0b101), 1.0 + ulp);
  EXPECT_EQ(vaxd(0b011), 1.0);
  EXPECT_EQ(vaxd((uint64_t(1) << 55) - 1), 2.0);  // carries into the exponent
  // IBM: zero fraction is zero whatever the exponent; unnormalised fractions
  // count as written; values beyond single precision overflow to infinity.
  const unsigned char ibm_zero[4] = {0x45, 0, 0, 0};
  EXPECT_EQ(decode4(NumberFormat::ibm, ibm_zero), 0.0f);
  const unsigned char ibm_unnorm[4] = {0x41, 0x01, 0x00, 0x00};  // 1/16 * 16 / 16
  EXPECT_EQ(decode4(NumberFormat::ibm, ibm_unnorm), 0.0625f);
  const unsigned char ibm_huge[4] = {0x7F, 0xFF, 0xFF, 0xFF};
  // The value is nearly 16^63 = 2^252, beyond single precision's 2^128; the 8-byte form of the
  // same number below fits a double exactly.
  EXPECT_EQ(decode4(NumberFormat::ibm, ibm_huge), std::numeric_limits<float>::infinity());
  const unsigned char ibm_tiny[4] = {0x80, 0x10, 0x00, 0x00};  // -16^-65
  EXPECT_EQ(decode4(NumberFormat::ibm, ibm_tiny), -0.0f);
  const unsigned char ibmd_huge[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(decode8(NumberFormat::ibm, ibmd_huge), std::ldexp(1.0 - std::ldexp(1.0, -24), 252));
}

// Random values through each writer and back, one number and many (in place).
TEST(UffBinary, RoundTripEveryFormat) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mant(-1, 1);
  // The exponents stay well inside the VAX range of roughly 2^-128 to 2^127, the narrowest here,
  // so no round trip overflows or underflows.
  std::uniform_int_distribution<int> expo(-100, 100);
  for (NumberFormat f : {NumberFormat::ieee_le, NumberFormat::ieee_be, NumberFormat::vax,
                         NumberFormat::ibm}) {
    const size_t n = 1000;
    std::vector<float> xs(n);
    std::vector<double> xd(n);
    std::vector<unsigned char> bs(4 * n), bd(8 * n);
    for (size_t i = 0; i < n; ++i) {
      float v = float(std::ldexp(mant(rng), expo(rng)));
      if (f == NumberFormat::ibm) {
        // IBM single keeps 21 bits in the worst case.
        uint32_t w;
        std::memcpy(&w, &v, 4);
        // A normalised hexadecimal fraction may begin with three zero bits, which leaves 21 of its
        // 24. Clearing the low three bits of the float makes the value exact in every case.
        w &= ~7u;
        std::memcpy(&v, &w, 4);
      }
      xs[i] = i == 0 ? 0.0f : v;
      // Doubles need no such trimming: the IBM long fraction has 56 bits, at least 53 of them
      // usable, and VAX D has room for 53 too. Element 0 is zero, which each format encodes
      // specially.
      xd[i] = i == 0 ? 0.0 : std::ldexp(mant(rng), expo(rng));
      uff_test::encode4(f, xs[i], &bs[4 * i]);
      uff_test::encode8(f, xd[i], &bd[8 * i]);
      // The single-number decoders must run before the in-place calls below, which overwrite the
      // encoded bytes.
      ASSERT_EQ(decode4(f, &bs[4 * i]), xs[i]);
      ASSERT_EQ(decode8(f, &bd[8 * i]), xd[i]);
    }
    decode4(f, bs.data(), reinterpret_cast<float*>(bs.data()), n);
    decode8(f, bd.data(), reinterpret_cast<double*>(bd.data()), n);
    // The buffers now hold native numbers, compared bit for bit with the originals.
    EXPECT_EQ(0, std::memcmp(bs.data(), xs.data(), 4 * n));
    EXPECT_EQ(0, std::memcmp(bd.data(), xd.data(), 8 * n));
  }
}

// The conversions as they were first written, on libm's ldexp: the decoders
// must give the very same bits for every pattern.
namespace ldexp_reference {

float vax_f(uint32_t w) {
  const int e = int((w >> 23) & 0xFF);
  const bool negative = (w >> 31) != 0;
  if (e == 0) return negative ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
  const double m = std::ldexp(double((w & 0x7FFFFFu) | 0x800000u), e - 128 - 24);
  return float(negative ? -m : m);
}

double vax_d(uint64_t w) {
  const int e = int((w >> 55) & 0xFF);
  const bool negative = (w >> 63) != 0;
  if (e == 0) return negative ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  const uint64_t m = (w & ((uint64_t(1) << 55) - 1)) | (uint64_t(1) << 55);
  uint64_t r = m >> 3;
  const uint64_t rest = m & 7;
  if (rest > 4 || (rest == 4 && (r & 1))) ++r;
  const double v = std::ldexp(double(r), e - 128 - 53);
  return negative ? -v : v;
}

float ibm_s(uint32_t w) {
  const bool negative = (w >> 31) != 0;
  const uint32_t f = w & 0xFFFFFFu;
  const int e = int((w >> 24) & 0x7F);
  const double v = f == 0 ? 0.0 : std::ldexp(double(f), 4 * (e - 64) - 24);
  return float(negative ? -v : v);
}

double ibm_d(uint64_t w) {
  const bool negative = (w >> 63) != 0;
  const uint64_t f = w & ((uint64_t(1) << 56) - 1);
  const int e = int((w >> 56) & 0x7F);
  const double v = f == 0 ? 0.0 : std::ldexp(double(f), 4 * (e - 64) - 56);
  return negative ? -v : v;
}

}  // namespace ldexp_reference

template <class T>
auto bits_of(T v) {
  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Bit patterns of one format: every exponent with both signs and fractions
// of every kind (zero, all ones, one bit, random, random with leading zeros
// as unnormalised IBM fractions have them, random with each ending of the
// bits that rounding looks at).
std::vector<uint64_t> sweep_patterns(int bytes, int exponent_bits, std::mt19937_64& rng) {
  const int bits = 8 * bytes, fraction_bits = bits - 1 - exponent_bits;
  const uint64_t fmask = (uint64_t(1) << fraction_bits) - 1;
  std::vector<uint64_t> out;
  for (uint64_t sign = 0; sign < 2; ++sign) {
    for (uint64_t e = 0; e < (uint64_t(1) << exponent_bits); ++e) {
      const uint64_t head = (sign << (bits - 1)) | (e << fraction_bits);
      std::vector<uint64_t> fr = {0, 1, fmask, fmask >> 1, uint64_t(1) << (fraction_bits - 1),
                                  uint64_t(1) << (fraction_bits - 4)};
      for (int k = 0; k < 300; ++k) {
        const uint64_t r = rng() & fmask;
        fr.push_back(r);
        fr.push_back(r >> (rng() % fraction_bits));
        fr.push_back((r & ~uint64_t(15)) | (rng() % 16));
        fr.push_back(((r >> (rng() % fraction_bits)) & ~uint64_t(7)) | 4);
      }
      for (uint64_t f : fr) out.push_back(head | f);
    }
  }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

// Every pattern of the sweep, one number at a time and as one block (from a
// source at an odd address, and in place), against the reference.
TEST(UffBinary, SameBitsAsLdexpReference) {
  std::mt19937_64 rng(58);
  struct Case {
    NumberFormat format;
    int bytes, exponent_bits;
    float (*ref4)(uint32_t);
    double (*ref8)(uint64_t);
  };
  const Case cases[] = {
      {NumberFormat::vax, 4, 8, ldexp_reference::vax_f, nullptr},
      {NumberFormat::vax, 8, 8, nullptr, ldexp_reference::vax_d},
      {NumberFormat::ibm, 4, 7, ldexp_reference::ibm_s, nullptr},
      {NumberFormat::ibm, 8, 7, nullptr, ldexp_reference::ibm_d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << int(c.format) << ", " << c.bytes << " bytes");
    const std::vector<uint64_t> words = sweep_patterns(c.bytes, c.exponent_bits, rng);
    const size_t n = words.size(), b = size_t(c.bytes);
    std::vector<unsigned char> raw(b * n + 1);
    std::vector<uint64_t> want(n);
    for (size_t i = 0; i < n; ++i) {
      uff_test::store_word(c.format, words[i], c.bytes, &raw[1 + b * i]);
      want[i] = c.bytes == 4 ? bits_of(c.ref4(uint32_t(words[i]))) : bits_of(c.ref8(words[i]));
    }
    // The separate block in two parts, of lengths that are no multiple of
    // any run or vector length.
    const size_t k = 1001;
    std::vector<float> out4(n), in4(n);
    std::vector<double> out8(n), in8(n);
    if (c.bytes == 4) {
      decode4(c.format, &raw[1], out4.data(), k);
      decode4(c.format, &raw[1 + b * k], out4.data() + k, n - k);
      std::memcpy(in4.data(), &raw[1], b * n);
      decode4(c.format, in4.data(), in4.data(), n);
    } else {
      decode8(c.format, &raw[1], out8.data(), k);
      decode8(c.format, &raw[1 + b * k], out8.data() + k, n - k);
      std::memcpy(in8.data(), &raw[1], b * n);
      decode8(c.format, in8.data(), in8.data(), n);
    }
    size_t wrong = 0;
    for (size_t i = 0; i < n && wrong < 10; ++i) {
      const uint64_t one = c.bytes == 4 ? bits_of(decode4(c.format, &raw[1 + b * i]))
                                        : bits_of(decode8(c.format, &raw[1 + b * i]));
      const uint64_t block = c.bytes == 4 ? bits_of(out4[i]) : bits_of(out8[i]);
      const uint64_t inplace = c.bytes == 4 ? bits_of(in4[i]) : bits_of(in8[i]);
      if (one != want[i] || block != want[i] || inplace != want[i]) {
        ++wrong;
        ADD_FAILURE() << std::hex << "pattern 0x" << words[i] << ": reference 0x" << want[i]
                      << ", one 0x" << one << ", block 0x" << block << ", in place 0x" << inplace;
      }
    }
  }
}

// The corners in a block: the first, the last and isolated numbers of a long
// block take the slow path among ordinary ones.
TEST(UffBinary, RareNumbersInsideLongBlocks) {
  const uint32_t ordinary_vax = 0x40800000u, ordinary_ibm = 0x41100000u;
  struct Case {
    NumberFormat format;
    uint32_t ordinary, rare;
    float (*ref)(uint32_t);
  };
  const Case cases[] = {
      {NumberFormat::vax, ordinary_vax, 0x00812345u, ldexp_reference::vax_f},  // subnormal
      {NumberFormat::vax, ordinary_vax, 0x80001234u, ldexp_reference::vax_f},  // reserved
      {NumberFormat::ibm, ordinary_ibm, 0x7FFFFFFFu, ldexp_reference::ibm_s},  // overflow
      {NumberFormat::ibm, ordinary_ibm, 0x2100FFFFu, ldexp_reference::ibm_s},  // subnormal
      {NumberFormat::ibm, ordinary_ibm, 0x80000001u, ldexp_reference::ibm_s},  // to -0
  };
  for (const Case& c : cases) {
    for (size_t n : {size_t(1), size_t(7), size_t(1000), size_t(4099)}) {
      for (size_t at : {size_t(0), n / 2, n - 1}) {
        std::vector<float> v(n);
        for (size_t i = 0; i < n; ++i)
          uff_test::store_word(c.format, i == at ? c.rare : c.ordinary, 4,
                               reinterpret_cast<unsigned char*>(&v[i]));
        decode4(c.format, v.data(), v.data(), n);
        for (size_t i = 0; i < n; ++i)
          ASSERT_EQ(bits_of(v[i]), bits_of(c.ref(i == at ? c.rare : c.ordinary)))
              << std::hex << c.rare << " at " << std::dec << at << " of " << n << ", element " << i;
      }
    }
  }
}

}  // namespace
