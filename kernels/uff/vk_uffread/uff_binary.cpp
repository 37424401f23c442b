#include "uff_binary.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace sorvel::uff {
namespace {

inline uint32_t le32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t le64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline uint32_t be32(const unsigned char* p) { return __builtin_bswap32(le32(p)); }
inline uint64_t be64(const unsigned char* p) { return __builtin_bswap64(le64(p)); }

// VAX numbers are 16-bit little-endian words, the most significant first.
inline uint32_t vax32(const unsigned char* p) {
  const uint32_t v = le32(p);
  return (v << 16) | (v >> 16);
}
inline uint64_t vax64(const unsigned char* p) {
  const uint64_t v = le64(p);
  return ((v & 0xFFFFu) << 48) | ((v & 0xFFFF0000u) << 16) | ((v >> 16) & 0xFFFF0000u) |
         (v >> 48);
}

// F_floating: sign, 8-bit exponent biased by 128, 23 fraction bits of a
// mantissa 0.1fff: the value is 1.fff * 2^(e - 129).
float vax_f(uint32_t w) {
  const int e = int((w >> 23) & 0xFF);
  const bool negative = (w >> 31) != 0;
  if (e == 0) return negative ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
  // Exact in double; one rounding to single (values below 2^-126 become
  // subnormal).
  const double m = std::ldexp(double((w & 0x7FFFFFu) | 0x800000u), e - 128 - 24);
  return float(negative ? -m : m);
}

// D_floating: sign, 8-bit exponent biased by 128, 55 fraction bits; rounded
// to the 52 of binary64 to the nearest, ties to even.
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

// IBM single: sign, 7-bit exponent of 16 biased by 64, 24-bit fraction 0.fff.
float ibm_s(uint32_t w) {
  const bool negative = (w >> 31) != 0;
  const uint32_t f = w & 0xFFFFFFu;
  const int e = int((w >> 24) & 0x7F);
  const double v = f == 0 ? 0.0 : std::ldexp(double(f), 4 * (e - 64) - 24);
  // One rounding to single; beyond its range the IEEE results (infinity,
  // subnormals, zero), as the conversion gives them under IEEE arithmetic.
  return float(negative ? -v : v);
}

// IBM double: the same with a 56-bit fraction, rounded to binary64.
double ibm_d(uint64_t w) {
  const bool negative = (w >> 63) != 0;
  const uint64_t f = w & ((uint64_t(1) << 56) - 1);
  const int e = int((w >> 56) & 0x7F);
  const double v = f == 0 ? 0.0 : std::ldexp(double(f), 4 * (e - 64) - 56);
  return negative ? -v : v;
}

}  // namespace

std::optional<NumberFormat> number_format(int64_t floating_point, int64_t byte_order) {
  switch (floating_point) {
    case 1: return NumberFormat::vax;
    case 2: return byte_order == 2 ? NumberFormat::ieee_be : NumberFormat::ieee_le;
    case 3: return NumberFormat::ibm;
    default: return std::nullopt;
  }
}

namespace {

// The bits of one number as the format stores them, most significant first.
template <class U>
U load_bits(NumberFormat f, const unsigned char* p) {
  if constexpr (sizeof(U) == 4) {
    switch (f) {
      case NumberFormat::ieee_le: return le32(p);
      case NumberFormat::vax: return vax32(p);
      default: return be32(p);
    }
  } else {
    switch (f) {
      case NumberFormat::ieee_le: return le64(p);
      case NumberFormat::vax: return vax64(p);
      default: return be64(p);
    }
  }
}

template <class T>
T decode(NumberFormat f, const unsigned char* p) {
  using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  const U w = load_bits<U>(f, p);
  switch (f) {
    case NumberFormat::vax:
      if constexpr (sizeof(T) == 4) return vax_f(w);
      else return vax_d(w);
    case NumberFormat::ibm:
      if constexpr (sizeof(T) == 4) return ibm_s(w);
      else return ibm_d(w);
    default: {
      T v;
      std::memcpy(&v, &w, sizeof v);
      return v;
    }
  }
}

template <class T>
void decode_block(NumberFormat f, const void* src, T* dst, size_t n) {
  const auto* s = static_cast<const unsigned char*>(src);
  if (f == NumberFormat::ieee_le) {
    if (static_cast<const void*>(dst) != src) std::memmove(dst, s, sizeof(T) * n);
    return;
  }
  // One number after another; in place each is read before it is written.
  for (size_t i = 0; i < n; ++i) dst[i] = decode<T>(f, s + sizeof(T) * i);
}

}  // namespace

float decode4(NumberFormat f, const unsigned char* p) { return decode<float>(f, p); }
double decode8(NumberFormat f, const unsigned char* p) { return decode<double>(f, p); }
void decode4(NumberFormat f, const void* src, float* dst, size_t n) { decode_block(f, src, dst, n); }
void decode8(NumberFormat f, const void* src, double* dst, size_t n) { decode_block(f, src, dst, n); }

}  // namespace sorvel::uff
