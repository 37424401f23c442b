#pragma once
// Test support for the reading core: a builder over plain memory, field
// lookup, and writers of small .unv files (text lines and binary numbers in
// every format the reader decodes).  Shared by the unit tests and the fuzzer.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "uff_binary.hpp"
#include "uff_reader.hpp"

namespace uff_test {

using namespace sorvel::uff;

inline size_t element_bytes(ElementClass c) {
  switch (c) {
    case ElementClass::f64: return 8;
    case ElementClass::f32: return 4;
    case ElementClass::i32: return 4;
    case ElementClass::i8: return 1;
  }
  return 1;
}

// Arrays in memory; stored datasets kept in order.  Arrays the reader
// fills itself start as all-ones bytes (NaN), so that an element it leaves
// unwritten shows.  `largest` is the size in bytes of the largest array asked
// for; an array of more than `limit` bytes cannot be had (std::bad_alloc), as
// from a host short of memory.
class MemoryBuilder final : public Builder {
 public:
  ArrayRef array(int64_t rows, int64_t cols, ElementClass cls, bool complex, bool zero) override {
    if (rows < 0 || cols < 0) throw std::logic_error("negative extent");
    const size_t n = size_t(rows) * size_t(cols) * element_bytes(cls) * (complex ? 2 : 1);
    largest = std::max(largest, n);
    if (n > limit) throw std::bad_alloc();
    storage_.push_back(std::make_unique<unsigned char[]>(n + 1));
    std::memset(storage_.back().get(), zero ? 0 : 0xFF, n + 1);
    return {storage_.back().get(), nullptr, rows, cols, cls, complex};
  }
  void store(Dataset& d) override { datasets.push_back(std::move(d)); }

  std::vector<Dataset> datasets;
  size_t largest = 0;
  size_t limit = SIZE_MAX;

 private:
  std::vector<std::unique_ptr<unsigned char[]>> storage_;
};

inline const Value& field(const Dataset& d, const char* name) {
  for (const Field& f : d.fields)
    if (std::strcmp(f.name, name) == 0) return f.value;
  throw std::out_of_range(std::string("no field ") + name);
}
inline double num(const Dataset& d, const char* name) { return field(d, name).number; }
inline const std::string& txt(const Dataset& d, const char* name) { return field(d, name).text; }
template <class T>
const T* arr(const Dataset& d, const char* name) {
  return static_cast<const T*>(field(d, name).array.data);
}

struct Result {
  int status = 0;
  MemoryBuilder arrays;  // holds the data of the datasets' arrays
  std::vector<Dataset> datasets;
};

inline Result read_bytes(const std::string& bytes, bool header_only = false,
                         size_t window = size_t(1) << 20) {
  MemorySource src(bytes.data(), bytes.size());
  MemoryBuilder b;
  Options o;
  o.header_only = header_only;
  o.window = window;
  Result r;
  r.status = read_source(src, o, b);
  r.datasets = std::move(b.datasets);
  r.arrays = std::move(b);
  return r;
}

// One formatted line with the line end `eol`.
inline std::string fmt(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// ------------------------------------------------------ binary number writers

// Stores the `bytes`-byte word w, most significant bit first, as the format
// lays it out.
inline void store_word(NumberFormat f, uint64_t w, int bytes, unsigned char* p) {
  for (int i = 0; i < bytes; ++i) {
    int shift;  // of the byte that goes to p[i]
    switch (f) {
      case NumberFormat::ieee_le: shift = 8 * i; break;
      case NumberFormat::vax: shift = 8 * (bytes - 2 - (i & ~1)) + 8 * (i & 1); break;
      default: shift = 8 * (bytes - 1 - i); break;
    }
    p[i] = (unsigned char)(w >> shift);
  }
}

// Encodes v exactly: a float of at most 24 significant bits (21 for IBM),
// a double (within the VAX D exponent range).
template <class T>
void encode(NumberFormat f, T v, unsigned char* p) {
  constexpr int bytes = sizeof(T), bits = 8 * bytes;
  uint64_t w = 0;
  if (f == NumberFormat::ieee_le || f == NumberFormat::ieee_be) {
    std::memcpy(&w, &v, bytes);
  } else if (v != 0) {
    int e;
    const double m = std::frexp(std::fabs(double(v)), &e);  // m in [0.5, 1)
    w = std::signbit(v) ? uint64_t(1) << (bits - 1) : 0;
    if (f == NumberFormat::vax) {
      // 0.1fff * 2^(E - 128), the leading 1 not stored: 23 or 55 fraction bits.
      const int frac_bits = bytes == 4 ? 23 : 55;
      const int have = bytes == 4 ? 24 : 53;
      const uint64_t frac = (uint64_t(std::ldexp(m, have)) - (uint64_t(1) << (have - 1)))
                            << (frac_bits + 1 - have);
      w |= (uint64_t(e + 128) << frac_bits) | frac;
    } else {
      // 0.fff * 16^(E - 64), 24 or 56 fraction bits.
      const int frac_bits = bits - 8;
      const int q = int(std::ceil(e / 4.0));
      w |= (uint64_t(q + 64) << frac_bits) | uint64_t(std::ldexp(m, frac_bits - (4 * q - e)));
    }
  } else if (std::signbit(v) && f == NumberFormat::ibm) {
    w = uint64_t(1) << (bits - 1);
  }
  store_word(f, w, bytes, p);
}
inline void encode4(NumberFormat f, float v, unsigned char* p) { encode(f, v, p); }
inline void encode8(NumberFormat f, double v, unsigned char* p) { encode(f, v, p); }

// The header fields (floating-point format, byte order) of a number format.
inline void format_codes(NumberFormat f, int& fp, int& order) {
  switch (f) {
    case NumberFormat::ieee_le: fp = 2; order = 1; break;
    case NumberFormat::ieee_be: fp = 2; order = 2; break;
    case NumberFormat::vax: fp = 1; order = 1; break;
    case NumberFormat::ibm: fp = 3; order = 2; break;
  }
}

// ------------------------------------------------------------ text writers

struct Function {
  int format = 2;  // dataFormatType
  int even = 1;
  double x0 = 0, dx = 1;
  int absc_type = 17;
  std::vector<double> x;       // uneven abscissa
  std::vector<double> values;  // ordinates (complex: re, im, re, im ...)
  std::string id1 = "  Test function", label = "Time", unit = "s";
  bool binary = false;
  NumberFormat number_format = NumberFormat::ieee_le;
  int header_lines = 11;
  std::string eol = "\n";
  bool complex() const { return format >= 5; }
  bool dbl() const { return format == 4 || format == 6; }
  int count() const { return int(values.size()) / (complex() ? 2 : 1); }
};

// A dataset 58 (text or binary form), delimiters included.
inline std::string dataset58(const Function& f) {
  const std::string& e = f.eol;
  const int n = f.count();
  std::string s = "    -1" + e;
  if (f.binary) {
    int fp = 0, order = 0;
    format_codes(f.number_format, fp, order);
    s += fmt("%6db%6d%6d%12d%12d%6d%6d%12d%12d", 58, order, fp, f.header_lines, 0, 0, 0, 0, 0) + e;
  } else {
    s += "    58" + e;
  }
  s += f.id1 + e + "ID line 2" + e + "01-Jan-24 12:00:00" + e + "ID line 4" + e + "ID line 5" + e;
  s += fmt("%5d%10d%5d%10d %-10s%10d%4d %-10s%10d%4d", 1, 7, 0, 0, "Point A", 101, 3, "Ref B", 5, -3) + e;
  s += fmt("%10d%10d%10d%13.5E%13.5E%13.5E", f.format, n, f.even, f.x0, f.dx, 0.0) + e;
  s += fmt("%10d%5d%5d%5d %-20s %-20s", f.absc_type, 0, 0, 0, f.label.c_str(), f.unit.c_str()) + e;
  s += fmt("%10d%5d%5d%5d %-20s %-20s", 12, 1, 0, 0, "Acceleration", "m/s^2") + e;
  s += fmt("%10d%5d%5d%5d %-20s %-20s", 0, 0, 0, 0, "NONE", "NONE") + e;
  s += fmt("%10d%5d%5d%5d %-20s %-20s", 0, 0, 0, 0, "NONE", "NONE") + e;
  const int nd = f.complex() ? 2 : 1;
  if (f.binary) {
    for (int k = 0; k < n; ++k) {
      unsigned char b[8];
      if (!f.even) {
        encode4(f.number_format, float(f.x[k]), b);
        s.append(reinterpret_cast<char*>(b), 4);
      }
      for (int j = 0; j < nd; ++j) {
        const double v = f.values[size_t(k * nd + j)];
        if (f.dbl()) {
          encode8(f.number_format, v, b);
          s.append(reinterpret_cast<char*>(b), 8);
        } else {
          encode4(f.number_format, float(v), b);
          s.append(reinterpret_cast<char*>(b), 4);
        }
      }
    }
    s += e;
  } else {
    // Items one after another in the reader code's fields.
    std::vector<std::pair<double, int>> items;  // value, width
    for (int k = 0; k < n; ++k) {
      if (!f.even) items.push_back({f.x[size_t(k)], 13});
      for (int j = 0; j < nd; ++j) items.push_back({f.values[size_t(k * nd + j)], f.dbl() ? 20 : 13});
    }
    const int per_line = !f.dbl() ? 6 : f.even ? 4 : f.complex() ? 3 : 4;
    std::string l;
    for (size_t i = 0; i < items.size(); ++i) {
      l += items[i].second == 13 ? fmt("%13.5E", items[i].first) : fmt("%20.12E", items[i].first);
      if ((i + 1) % size_t(per_line) == 0 || i + 1 == items.size()) {
        s += l + e;
        l.clear();
      }
    }
  }
  s += "    -1" + e;
  return s;
}

// Small datasets of every other type, delimiters included.
inline std::string dataset151(const std::string& e = "\n") {
  return "    -1" + e + "   151" + e + "   Car body" + e + "Model description" + e +
         "DB program" + e + "01-Jan-24 12:00:00         3         5         2" + e +
         "02-Jan-24 13:00:00" + e + "  Writer" + e + "03-Jan-24 14:00:00" + e + "    -1" + e;
}
inline std::string dataset164(const std::string& e = "\n") {
  return "    -1" + e + "   164" + e + "         3  MG units                   2" + e +
         "  1.0000000000000000D+00  2.0000000000000000D+00  3.0000000000000000D+00" + e +
         " -2.7315000000000000D+02" + e + "    -1" + e;
}
inline std::string dataset1806(const std::string& e = "\n") {
  return "    -1" + e + "  1806" + e + "SN-0042" + e + fmt("%-20s  %-20s", "Maker", "Model-7") + e +
         fmt("%-20s  %-20s  %-20s", "Lab", "2024-01-01", "2025-01-01") + e + "Accelerometer on the hub" + e +
         "           1           2           3     0     1    -2mV/g" + e +
         "  1.2500000E+02" + e + "    -1" + e;
}
inline std::string dataset82(int count, const std::string& e = "\n") {
  std::string s = "    -1" + e + "    82" + e + fmt("%10d%10d%10d", 4, count, 8) + e +
                  "  Beam 7" + e;
  std::string l;
  for (int k = 0; k < count; ++k) {
    l += fmt("%10d", 100 + k);
    if ((k + 1) % 8 == 0 || k + 1 == count) {
      s += l + e;
      l.clear();
    }
  }
  return s + "    -1" + e;
}
inline std::string dataset2400(const std::string& e = "\n") {
  std::string mask;
  for (int k = 0; k < 32; ++k) mask += fmt("%2d", k % 2 ? 0 : 1);
  return "    -1" + e + "  2400" + e + fmt("%12d%6d%6d%12d", 13, 7, -1, 2) + e + "Fem1" + e +
         "  Part 9" + e + mask + e + fmt("%12d%12d%12d%12d%12d", 20240101, 120000, 3, 4, 5) + e +
         fmt("%12d", 1) + e + "    -1" + e;
}
inline std::string dataset2411(int count, const std::string& e = "\n") {
  std::string s = "    -1" + e + "  2411" + e;
  for (int k = 1; k <= count; ++k) {
    s += fmt("%10d%10d%10d%10d", k, 1, 2, 11) + e;
    s += fmt("%25.16E%25.16E%25.16E", k * 1.0, k * 0.5, -k * 0.25) + e;
  }
  return s + "    -1" + e;
}
inline std::string skipped_dataset(const std::string& e = "\n") {
  return "    -1" + e + "  2414" + e + "         1" + e + "     2 -1.0" + e + "   -1" + e +
         "    -1" + e;
}

}  // namespace uff_test
