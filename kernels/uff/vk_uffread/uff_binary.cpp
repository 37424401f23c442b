#include "uff_binary.hpp"

#include <algorithm>
#include <bit>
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
// The four bytes of a word, or of each word of a vector, in reverse order.
template <class X>
X reverse4(X v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
inline uint32_t be32(const unsigned char* p) { return reverse4(le32(p)); }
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

// Each format converts the bits of a number (`load`: as the format stores
// them, most significant first) by operations on bits: `fast` gives the bits
// of the native number, the exponent re-biased and the fraction normalised
// and rounded as a conversion to the native format rounds it.  Where the
// native format has no room for some numbers (those that become subnormal or
// leave the range of IEEE single precision), `rare` marks them, `fast` is
// wrong for them and `exact` takes them through double arithmetic, with the
// one rounding to single of an exact double.

template <class T>
using bits_t = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

template <class T>
constexpr bits_t<T> quiet_nan_bits = std::bit_cast<bits_t<T>>(std::numeric_limits<T>::quiet_NaN());

template <class T>
struct IeeeBe {
  using U = bits_t<T>;
  static constexpr bool has_rare = false, swapped = true;
  static U load(const unsigned char* p) {
    if constexpr (sizeof(T) == 4) return be32(p);
    else return be64(p);
  }
  static U fast(U w) { return w; }
};

template <class T>
struct Vax;

// F_floating: sign, 8-bit exponent biased by 128, 23 fraction bits of a
// mantissa 0.1fff: the value is 1.fff * 2^(e - 129), the IEEE exponent e - 2.
// Exponent 0 is zero ("dirty zeros" included), or with the sign set a
// reserved operand, NaN.  Exponents 1 and 2 give subnormal singles.
template <>
struct Vax<float> {
  using U = uint32_t;
  static constexpr bool has_rare = true, swapped = false;
  static U load(const unsigned char* p) { return vax32(p); }
  static bool rare(U w) { return ((w >> 23) & 0xFF) - 1 < 2; }
  static U fast(U w) {
    const U zero = (w >> 31) != 0 ? quiet_nan_bits<float> : 0;
    return ((w >> 23) & 0xFF) == 0 ? zero : w - (U(2) << 23);
  }
  static float exact(U w) {
    const int e = int((w >> 23) & 0xFF);
    const double m = std::ldexp(double((w & 0x7FFFFFu) | 0x800000u), e - 128 - 24);  // exact
    return float((w >> 31) != 0 ? -m : m);
  }
};

// D_floating: sign, 8-bit exponent biased by 128, 55 fraction bits, rounded
// to the 52 of binary64 to the nearest, ties to even; the IEEE exponent
// e + 894 is always in range.
template <>
struct Vax<double> {
  using U = uint64_t;
  static constexpr bool has_rare = false, swapped = false;
  static U load(const unsigned char* p) { return vax64(p); }
  static U fast(U w) {
    const U sign = w & (U(1) << 63);
    const U t = w ^ sign;
    // Exponent and fraction rounded as one number, so that a carry out of
    // the fraction raises the exponent.
    const U bits = sign | (((t + 3 + ((t >> 3) & 1)) >> 3) + (U(894) << 52));
    // Written without comparisons of 64-bit numbers, which the baseline
    // processor cannot vectorise: all ones unless the exponent is 0.
    const U keep = 0 - ((t + ((U(1) << 63) - (U(1) << 55))) >> 63);
    const U zero = (0 - (w >> 63)) & quiet_nan_bits<double>;
    return (bits & keep) | (zero & ~keep);
  }
};

template <class T>
struct Ibm;

// IBM single: sign, 7-bit exponent of 16 biased by 64, 24-bit fraction
// 0.fff; unnormalised fractions count as written, a zero fraction is zero.
// The fraction f as a single is exact (f < 2^24): the conversion normalises
// it, its exponent 127 + 23 - (leading zeros of f), and the value's exponent
// adds 4 (e - 64) - 24.  Beyond single's range (IEEE exponent below 1 or
// above 254) the IEEE results: infinity, subnormals, zero.
template <>
struct Ibm<float> {
  using U = uint32_t;
  static constexpr bool has_rare = true, swapped = true;
  static U load(const unsigned char* p) { return be32(p); }
  // Both unconditional, so that the loop over a block vectorises.
  static U normalised(U w) { return std::bit_cast<U>(float(int32_t(w & 0xFFFFFFu))); }
  static U exponent_step(U w) { return (4 * ((w >> 24) & 0x7F) - 256 - 24) << 23; }
  static bool rare(U w) {
    const U biased = (normalised(w) + exponent_step(w)) >> 23;
    return ((w & 0xFFFFFFu) != 0) & (biased - 1 >= 254);
  }
  static U fast(U w) {
    const U sign = w & 0x80000000u;
    const U bits = sign | (normalised(w) + exponent_step(w));
    return (w & 0xFFFFFFu) == 0 ? sign : bits;
  }
  static float exact(U w) {
    const int e = int((w >> 24) & 0x7F);
    const double v = std::ldexp(double(w & 0xFFFFFFu), 4 * (e - 64) - 24);  // exact
    return float((w >> 31) != 0 ? -v : v);
  }
};

// IBM double: the same with a 56-bit fraction, which its conversion to
// binary64 normalises and rounds (to the nearest, ties to even); the IEEE
// exponent is always in range.
template <>
struct Ibm<double> {
  using U = uint64_t;
  static constexpr bool has_rare = false, swapped = true;
  static U load(const unsigned char* p) { return be64(p); }
  static U fast(U w) {
    const U sign = w & (U(1) << 63);
    const U f = w & ((U(1) << 56) - 1);
    const U step = (4 * ((w >> 56) & 0x7F) - 256 - 56) << 52;
    const U bits = sign | (std::bit_cast<U>(double(int64_t(f))) + step);
    return f == 0 ? sign : bits;
  }
};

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

template <class Format, class T>
T decode_one(const unsigned char* p) {
  const auto w = Format::load(p);
  if constexpr (Format::has_rare)
    if (Format::rare(w)) return Format::exact(w);
  return std::bit_cast<T>(Format::fast(w));
}

// The bits of m numbers into w.  The compiler turns the byte reversal of one
// word into an instruction that the baseline processor has no vector form
// of; written on vectors of four words it stays shifts.
template <class Format, class U>
void load_run(const unsigned char* p, U* w, size_t m) {
  size_t i = 0;
  if constexpr (Format::swapped && sizeof(U) == 4) {
    typedef uint32_t V __attribute__((vector_size(16)));
    for (; i + 4 <= m; i += 4) {
      V v;
      std::memcpy(&v, p + 4 * i, sizeof v);
      v = reverse4(v);
      std::memcpy(w + i, &v, sizeof v);
    }
  }
  for (; i < m; ++i) w[i] = Format::load(p + sizeof(U) * i);
}

// n numbers, each read before it is written (so in place too), in loops
// without calls.  Where rare numbers can occur, in runs through a buffer:
// the run's rare numbers are converted from their bits after the others.
template <class Format, class T>
void decode_run(const unsigned char* s, T* dst, size_t n) {
  using U = typename Format::U;
  if constexpr (!Format::has_rare) {
    for (size_t i = 0; i < n; ++i) {
      const U b = Format::fast(Format::load(s + sizeof(T) * i));
      std::memcpy(dst + i, &b, sizeof b);
    }
  } else {
    constexpr size_t run = 512;
    U w[run];
    for (size_t i0 = 0; i0 < n; i0 += run) {
      const size_t m = std::min(run, n - i0);
      T* d = dst + i0;
      load_run<Format>(s + sizeof(T) * i0, w, m);
      U any_rare = 0;  // an integer, so that the loop vectorises
      for (size_t i = 0; i < m; ++i) {
        const U b = Format::fast(w[i]);
        any_rare |= U(Format::rare(w[i]));
        std::memcpy(d + i, &b, sizeof b);
      }
      if (any_rare)
        for (size_t i = 0; i < m; ++i)
          if (Format::rare(w[i])) d[i] = Format::exact(w[i]);
    }
  }
}

template <class T>
T decode(NumberFormat f, const unsigned char* p) {
  switch (f) {
    case NumberFormat::ieee_le: {
      T v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case NumberFormat::ieee_be: return decode_one<IeeeBe<T>, T>(p);
    case NumberFormat::vax: return decode_one<Vax<T>, T>(p);
    case NumberFormat::ibm: return decode_one<Ibm<T>, T>(p);
  }
  return T(0);
}

template <class T>
void decode_block(NumberFormat f, const void* src, T* dst, size_t n) {
  const auto* s = static_cast<const unsigned char*>(src);
  switch (f) {
    case NumberFormat::ieee_le:
      if (static_cast<const void*>(dst) != src) std::memmove(dst, s, sizeof(T) * n);
      return;
    case NumberFormat::ieee_be: return decode_run<IeeeBe<T>>(s, dst, n);
    case NumberFormat::vax: return decode_run<Vax<T>>(s, dst, n);
    case NumberFormat::ibm: return decode_run<Ibm<T>>(s, dst, n);
  }
}

}  // namespace

float decode4(NumberFormat f, const unsigned char* p) { return decode<float>(f, p); }
double decode8(NumberFormat f, const unsigned char* p) { return decode<double>(f, p); }
void decode4(NumberFormat f, const void* src, float* dst, size_t n) { decode_block(f, src, dst, n); }
void decode8(NumberFormat f, const void* src, double* dst, size_t n) { decode_block(f, src, dst, n); }

}  // namespace sorvel::uff
