#include "uff_fields.hpp"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace sorvel::uff {
namespace {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A real field as a decimal: DIGITS x 10^exponent, DIGITS without leading
// or trailing zeros (none at all for zero).
struct Decimal {
  bool negative = false;
  int kept = 0;
  int64_t exponent = 0;
  char digits[40];
};

// One pass over the field; false when it is not a valid real number.
bool scan(std::string_view f, int decimals, int scale, Decimal& d) {
  const char* p = f.data();
  const size_t n = f.size();
  size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  if (i == n) return true;  // all blank: zero
  if (p[i] == '+' || p[i] == '-') {
    d.negative = p[i] == '-';
    ++i;
  }
  // Mantissa: digits with one optional point, blanks ignored.
  int mantissa_digits = 0, after_point = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = p[i];
    if (is_digit(c)) {
      ++mantissa_digits;
      if (point) ++after_point;
      if (c != '0' || d.kept > 0) d.digits[d.kept++] = c;
    } else if (c == ' ') {
      continue;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return false;
  // Exponent: a letter and a signed integer, or a sign and an integer.
  bool has_exponent = false;
  int64_t exponent = 0;
  if (i < n) {
    const char c = p[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
      while (i < n && p[i] == ' ') ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) {
      negative = p[i] == '-';
      ++i;
    }
    int exponent_digits = 0;
    for (; i < n; ++i) {
      if (p[i] == ' ') continue;
      if (!is_digit(p[i])) return false;
      if (exponent < 1000000) exponent = exponent * 10 + (p[i] - '0');
      ++exponent_digits;
    }
    if (exponent_digits == 0) return false;
    if (negative) exponent = -exponent;
    has_exponent = true;
  }
  // The exponent of the digits read as an integer; trailing zeros dropped.
  exponent -= point ? after_point : decimals;
  if (!has_exponent) exponent -= scale;
  while (d.kept > 0 && d.digits[d.kept - 1] == '0') {
    --d.kept;
    ++exponent;
  }
  d.exponent = exponent;
  return true;
}

// Powers of ten exact in each type.
constexpr float kTensF[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr double kTensD[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

template <class T>
T convert(const Decimal& d) {
  if (d.kept == 0) return d.negative ? -T(0) : T(0);
  // Digits and power of ten both exact in T: one rounded operation gives
  // the correctly rounded value.
  constexpr bool single = sizeof(T) == 4;
  constexpr int max_digits = single ? 7 : 15, max_exponent = single ? 10 : 22;
  if (d.kept <= max_digits && d.exponent >= -max_exponent && d.exponent <= max_exponent) {
    uint64_t m = 0;
    for (int k = 0; k < d.kept; ++k) m = m * 10 + uint64_t(d.digits[k] - '0');
    T v = T(m);
    const T ten = single ? T(kTensF[d.exponent < 0 ? -d.exponent : d.exponent])
                         : T(kTensD[d.exponent < 0 ? -d.exponent : d.exponent]);
    v = d.exponent < 0 ? v / ten : v * ten;
    return d.negative ? -v : v;
  }
  char buf[80];
  size_t o = 0;
  if (d.negative) buf[o++] = '-';
  std::memcpy(buf + o, d.digits, size_t(d.kept));
  o += size_t(d.kept);
  buf[o++] = 'e';
  const auto e = std::to_chars(buf + o, buf + sizeof buf, d.exponent);
  T v{};
  const auto r = std::from_chars(buf, e.ptr, v, std::chars_format::scientific);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the type's range: what IEEE rounding gives, infinity or zero.
    v = d.kept + d.exponent > 0 ? std::numeric_limits<T>::infinity() : T(0);
    if (d.negative) v = -v;
  }
  return v;
}

template <class T>
bool parse_real_as(std::string_view field, int decimals, int scale, T& value) {
  Decimal d;
  if (field.size() > 32 || !scan(field, decimals, scale, d)) return false;
  value = convert<T>(d);
  return true;
}

}  // namespace

bool parse_int(std::string_view f, int bits, int64_t& value) {
  const int64_t hi = bits >= 64 ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (bits - 1)) - 1;
  const int64_t lo = -hi - 1;
  size_t i = 0, n = f.size();
  while (i < n && f[i] == ' ') ++i;
  bool negative = false, sign = false;
  if (i < n && (f[i] == '+' || f[i] == '-')) {
    negative = f[i] == '-';
    sign = true;
    ++i;
  }
  // Accumulated as a negative number, which holds the lowest value too.
  int64_t v = 0;
  int digits = 0;
  for (; i < n; ++i) {
    const char c = f[i];
    if (c == ' ') continue;
    if (!is_digit(c)) return false;
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, c - '0', &v)) return false;
    ++digits;
  }
  if (digits == 0) {
    if (sign) return false;
    value = 0;
    return true;
  }
  if (!negative) {
    if (v == std::numeric_limits<int64_t>::min()) return false;
    v = -v;
  }
  if (v < lo || v > hi) return false;
  value = v;
  return true;
}

bool parse_real(std::string_view field, int decimals, int scale, float& value) {
  return parse_real_as(field, decimals, scale, value);
}

bool parse_real(std::string_view field, int decimals, int scale, double& value) {
  return parse_real_as(field, decimals, scale, value);
}

std::string text_field(std::string_view line, size_t col, size_t width) {
  std::string t(width, ' ');
  const std::string_view c = columns(line, col, width);
  t.replace(0, c.size(), c);
  return t;
}

std::string_view used_part(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

void byte_clamp(std::string& text) {
  const size_t n = used_part(text).size();
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(text[i]) > 127) text[i] = char(127);
}

void left_adjust(std::string& text) {
  size_t k = 0;
  while (k < text.size() && text[k] == ' ') ++k;
  if (k == 0 || k == text.size()) return;
  text.erase(0, k);
  text.append(k, ' ');
}

bool is_delimiter_field(std::string_view line, size_t width) {
  const std::string_view c = columns(line, 0, width);
  if (!starts_with_delimiter(c)) return false;
  for (size_t i = 6; i < c.size(); ++i)
    if (c[i] != ' ') return false;
  return true;
}

bool starts_with_delimiter(std::string_view line) { return line.substr(0, 6) == "    -1"; }

}  // namespace sorvel::uff
