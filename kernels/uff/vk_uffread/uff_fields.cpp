#include "uff_fields.hpp"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace sorvel::uff {
namespace {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The field as a plain decimal "[-]DIGITSeEXP" (no leading zeros in DIGITS),
// ready for from_chars; false when the field is not a valid real number.  An
// all-blank field gives "0e0".  `magnitude` is the decimal exponent of the
// value's first digit plus one (how far it lies above 1).
bool normalise(std::string_view f, int decimals, int scale, char* out, size_t& len,
               int64_t& magnitude) {
  size_t i = 0;
  const size_t n = f.size();
  auto skip_blanks = [&] {
    while (i < n && f[i] == ' ') ++i;
  };
  size_t o = 0;
  skip_blanks();
  if (i < n && (f[i] == '+' || f[i] == '-')) {
    if (f[i] == '-') out[o++] = '-';
    ++i;
  } else if (i == n) {
    std::memcpy(out, "0e0", 3);
    len = 3;
    magnitude = 0;
    return true;
  }
  // Mantissa: digits with one optional point.
  int mantissa_digits = 0, after_point = 0, kept = 0;
  bool point = false;
  for (;; ++i) {
    skip_blanks();
    if (i == n) break;
    const char c = f[i];
    if (is_digit(c)) {
      ++mantissa_digits;
      if (point) ++after_point;
      if (c != '0' || kept > 0) {
        out[o++] = c;
        ++kept;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return false;
  if (kept == 0) out[o++] = '0';
  // Exponent: a letter and a signed integer, or a sign and an integer.
  bool has_exponent = false;
  int64_t exponent = 0;
  if (i < n) {
    const char c = f[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
      skip_blanks();
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool negative = false;
    if (i < n && (f[i] == '+' || f[i] == '-')) {
      negative = f[i] == '-';
      ++i;
    }
    int exponent_digits = 0;
    for (;; ++i) {
      skip_blanks();
      if (i == n) break;
      if (!is_digit(f[i])) return false;
      if (exponent < 1000000) exponent = exponent * 10 + (f[i] - '0');
      ++exponent_digits;
    }
    if (exponent_digits == 0) return false;
    if (negative) exponent = -exponent;
    has_exponent = true;
  }
  // The decimal exponent of the kept digits read as an integer.
  exponent -= point ? after_point : decimals;
  if (!has_exponent) exponent -= scale;
  magnitude = kept + exponent;
  out[o++] = 'e';
  const auto r = std::to_chars(out + o, out + o + 24, exponent);
  len = size_t(r.ptr - out);
  return true;
}

template <class T>
bool parse_real_as(std::string_view field, int decimals, int scale, T& value) {
  char buf[64];
  size_t len = 0;
  int64_t magnitude = 0;
  if (field.size() > 32 || !normalise(field, decimals, scale, buf, len, magnitude)) return false;
  T v{};
  const auto r = std::from_chars(buf, buf + len, v, std::chars_format::scientific);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the type's range: what IEEE rounding gives, infinity or zero.
    v = magnitude > 0 ? std::numeric_limits<T>::infinity() : T(0);
    if (buf[0] == '-') v = -v;
  } else if (r.ec != std::errc() || r.ptr != buf + len) {
    return false;
  }
  value = v;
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
