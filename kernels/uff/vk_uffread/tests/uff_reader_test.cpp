// The record loop and the dataset readers on files written in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "uff_test_support.hpp"

namespace {

using namespace sorvel::uff;
using namespace uff_test;

// Field values bit for bit (arrays by content).
bool same(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::number: return std::memcmp(&a.number, &b.number, 8) == 0;
    case Value::Kind::text: return a.text == b.text;
    case Value::Kind::array: {
      const ArrayRef &x = a.array, &y = b.array;
      if (x.rows != y.rows || x.cols != y.cols || x.cls != y.cls || x.complex != y.complex)
        return false;
      const size_t n = size_t(x.rows * x.cols) * element_bytes(x.cls) * (x.complex ? 2 : 1);
      return n == 0 || std::memcmp(x.data, y.data, n) == 0;
    }
  }
  return false;
}

bool same(const Dataset& a, const Dataset& b) {
  if (a.type != b.type || a.fields.size() != b.fields.size()) return false;
  for (size_t k = 0; k < a.fields.size(); ++k)
    if (std::strcmp(a.fields[k].name, b.fields[k].name) != 0 ||
        !same(a.fields[k].value, b.fields[k].value))
      return false;
  return true;
}

Function ramp(int format, int even, int n) {
  Function f;
  f.format = format;
  f.even = even;
  f.x0 = 0.5;
  f.dx = 0.25;
  const int nd = f.complex() ? 2 : 1;
  for (int k = 0; k < n; ++k) {
    if (!even) f.x.push_back(k * 1.5 - 2);
    for (int j = 0; j < nd; ++j) f.values.push_back((k + 1) * (j ? -0.125 : 0.75));
  }
  return f;
}

// Checks a dataset 58 read from `f` in full.
void check_function(const Dataset& d, const Function& f) {
  const int n = f.count();
  ASSERT_EQ(d.fields.size(), 49u);
  EXPECT_STREQ(d.fields[48].name, "dataType");
  EXPECT_EQ(txt(d, "dataType"), f.binary ? "BINARY" : "ASCII");
  EXPECT_EQ(num(d, "numValues"), n);
  EXPECT_EQ(num(d, "dataFormatType"), f.format);
  const ArrayRef& xa = field(d, "x").array;
  const ArrayRef& da = field(d, "data").array;
  ASSERT_EQ(xa.rows, n);
  ASSERT_EQ(da.rows, n);
  EXPECT_EQ(xa.cls, ElementClass::f32);
  EXPECT_EQ(da.cls, f.dbl() ? ElementClass::f64 : ElementClass::f32);
  EXPECT_EQ(da.complex, f.complex());
  const float* x = static_cast<const float*>(xa.data);
  const int nd = f.complex() ? 2 : 1;
  for (int k = 0; k < n; ++k) {
    const float want_x = f.even ? float(f.x0 + k * f.dx) : float(f.x[size_t(k)]);
    EXPECT_EQ(x[k], want_x) << "x(" << k << ")";
    for (int j = 0; j < nd; ++j) {
      const double v = f.values[size_t(k * nd + j)];
      if (f.dbl())
        EXPECT_EQ(static_cast<const double*>(da.data)[k * nd + j], v);
      else
        EXPECT_EQ(static_cast<const float*>(da.data)[k * nd + j], float(v));
    }
  }
  EXPECT_EQ(num(d, "x0"), f.even ? f.x0 : 0);
  EXPECT_EQ(num(d, "dx"), f.even ? f.dx : 0);
}

// Every reader code, in both forms and every number format, with LF and CR
// LF line ends: each dataset comes out as written, and a dataset after it
// is still found.
TEST(UffFunction, EveryCodeFormAndFormat) {
  for (int format : {2, 4, 5, 6}) {
    for (int even : {1, 0}) {
      for (int n : {0, 1, 7, 13}) {
        for (const char* eol : {"\n", "\r\n"}) {
          for (int form = 0; form < 5; ++form) {
            Function f = ramp(format, even, n);
            f.eol = eol;
            f.binary = form > 0;
            if (f.binary) f.number_format = NumberFormat(form - 1);
            const std::string bytes = dataset58(f) + dataset164(eol);
            const Result r = read_bytes(bytes);
            SCOPED_TRACE(testing::Message() << "format " << format << " even " << even << " n "
                                            << n << " form " << form << " eol " << strlen(eol));
            ASSERT_EQ(r.status, kStored);
            ASSERT_EQ(r.datasets.size(), 2u);
            check_function(r.datasets[0], f);
            EXPECT_EQ(r.datasets[1].type, 164);
          }
        }
      }
    }
  }
}

TEST(UffFunction, HeaderOnlyLeavesValuesOut) {
  for (int form = 0; form < 2; ++form) {
    for (const char* eol : {"\n", "\r\n"}) {
      Function f = ramp(5, 0, 1000);
      f.eol = eol;
      f.binary = form == 1;
      const std::string bytes = dataset58(f) + dataset58(ramp(2, 1, 3)) + dataset151(eol);
      const Result full = read_bytes(bytes);
      const Result head = read_bytes(bytes, true);
      ASSERT_EQ(head.status, kStored);
      ASSERT_EQ(head.datasets.size(), 3u);
      for (int i = 0; i < 2; ++i) {
        const Dataset &h = head.datasets[size_t(i)], &w = full.datasets[size_t(i)];
        ASSERT_EQ(h.fields.size(), 49u);
        for (const char* name : {"x", "data"}) {
          EXPECT_EQ(field(h, name).kind, Value::Kind::number);
          EXPECT_EQ(num(h, name), 0);
        }
        for (size_t k = 3; k < 49; ++k) EXPECT_TRUE(same(h.fields[k].value, w.fields[k].value)) << k;
      }
      EXPECT_TRUE(same(head.datasets[2], full.datasets[2]));
    }
  }
}

// Header-only text form on a dataset that ends without its delimiter.
TEST(UffFunction, HeaderOnlyWithoutDelimiterIsReadError) {
  std::string bytes = dataset58(ramp(2, 1, 10));
  bytes.resize(bytes.size() - 7);  // "    -1\n"
  EXPECT_EQ(read_bytes(bytes, true).status, kReadError);
}

TEST(UffFunction, IncrementRounding) {
  struct Case {
    double dx;
    int type;
    double want;
  };
  const Case cases[] = {
      {1.95313E-05, 17, 2.0 / 102400}, {4.88281E-04, 17, 10.0 / 20480},
      {4.88281E-04, 18, double(4.88281E-04f)}, {0.5, 17, 0.5},
      {0.0, 17, 0.0},  // no division by zero: the increment stays 0
      {-5.0, 17, -5.0},  // a step count rounding to 0 keeps the increment
  };
  for (const Case& c : cases) {
    Function f = ramp(2, 1, 4);
    f.dx = c.dx;
    f.x0 = 0;
    f.absc_type = c.type;
    const Result r = read_bytes(dataset58(f));
    ASSERT_EQ(r.status, kStored);
    const Dataset& d = r.datasets[0];
    EXPECT_EQ(num(d, "dx"), c.want) << c.dx;
    const float* x = arr<float>(d, "x");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(x[k], float(k * c.want));
  }
}

TEST(UffFunction, TextLayoutsAcrossLines) {
  // Code 6 (uneven real double), n 3: two lines, the second with one pair.
  Function f = ramp(4, 0, 3);
  std::string bytes = dataset58(f);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 13 + 2 + 1);
  Result r = read_bytes(bytes);
  ASSERT_EQ(r.status, kStored);
  check_function(r.datasets[0], f);
  // Code 3 (even complex single), n 3: one line of six fields.
  f = ramp(5, 1, 3);
  bytes = dataset58(f);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 13 + 1 + 1);
  r = read_bytes(bytes);
  ASSERT_EQ(r.status, kStored);
  check_function(r.datasets[0], f);
  // Implied decimals in a value field, formats 3 and 7 read as single.
  for (int format : {3, 7}) {
    f = ramp(format, 1, 1);
    bytes = dataset58(f);
    const size_t at = bytes.rfind("    -1");
    const std::string line = format == 3 ? "      1234567" : "      1234567      -250000";
    const size_t start = bytes.rfind('\n', at - 2) + 1;
    bytes.replace(start, at - start, line + "\n");
    r = read_bytes(bytes);
    ASSERT_EQ(r.status, kStored) << bytes;
    const ArrayRef& a = field(r.datasets[0], "data").array;
    EXPECT_EQ(a.cls, ElementClass::f32);
    EXPECT_EQ(a.complex, format == 7);
    EXPECT_EQ(static_cast<const float*>(a.data)[0], 12.34567f);
    if (format == 7) {
      EXPECT_EQ(static_cast<const float*>(a.data)[1], -2.5f);
    }
    EXPECT_EQ(num(r.datasets[0], "dataFormatType"), format);
  }
}

TEST(UffFunction, TextsAdjustedAndClamped) {
  Function f = ramp(2, 1, 1);
  f.id1 = "  Test \xE4";
  f.label = "  \xE4x";
  const Result r = read_bytes(dataset58(f));
  ASSERT_EQ(r.status, kStored);
  const Dataset& d = r.datasets[0];
  EXPECT_EQ(txt(d, "ID1"), "Test \x7F" + std::string(74, ' '));
  EXPECT_EQ(txt(d, "ID4").size(), 120u);
  EXPECT_EQ(txt(d, "abscAxisLabel"), "\xE4x" + std::string(18, ' '));  // labels: no clamp
  EXPECT_EQ(txt(d, "rspEntName"), "Point A   ");
  EXPECT_EQ(num(d, "rspNode"), 101);
  EXPECT_EQ(num(d, "refDir"), -3);
  EXPECT_EQ(num(d, "ordNumDataType"), 12);
  EXPECT_EQ(txt(d, "ordNumAxisUnitLabel"), "m/s^2" + std::string(15, ' '));
}

TEST(UffFunction, BinaryHeaderChecks) {
  Function f = ramp(2, 1, 4);
  f.binary = true;
  f.header_lines = 12;
  EXPECT_EQ(read_bytes(dataset58(f)).status, kIllFormed);
  f.header_lines = 11;
  std::string bytes = dataset58(f);
  bytes.replace(bytes.find("58b") + 3 + 6, 6, "     4");  // floating-point format 4
  EXPECT_EQ(read_bytes(bytes).status, kIllFormed);
}

// Counts the file cannot hold are refused before anything is allocated.
TEST(UffFunction, CountsBeyondTheFile) {
  for (int binary : {0, 1}) {
    for (const char* count : {"2000000000", "       -1"}) {
      Function f = ramp(2, 1, 2);
      f.binary = binary;
      std::string bytes = dataset151() + dataset58(f);
      const size_t rec7 = bytes.find("         2         2");
      bytes.replace(rec7 + 10, 10, std::string(10 - strlen(count), ' ') + count);
      const Result r = read_bytes(bytes);
      EXPECT_EQ(r.status, count[0] == '2' ? kReadError : kOutOfBounds);
      EXPECT_EQ(r.datasets.size(), 1u);
    }
  }
  // A binary block one byte short.
  Function f = ramp(4, 1, 5);
  f.binary = true;
  std::string bytes = dataset164() + dataset58(f);
  bytes.resize(bytes.size() - 7 - 2 - 1);
  const Result r = read_bytes(bytes);
  EXPECT_EQ(r.status, kReadError);
  EXPECT_EQ(r.datasets.size(), 1u);
}

// Dataset 58 of one reader code whose record 7 claims n values and whose
// value block is `block`.
std::string with_block(int format, int even, int n, const std::string& block) {
  std::string s = dataset58(ramp(format, even, 1));  // one value line
  const std::string rec7 = fmt("%10d%10d%10d", format, 1, even);
  s.replace(s.find(rec7), rec7.size(), fmt("%10d%10d%10d", format, n, even));
  const size_t end = s.rfind("    -1");
  const size_t start = s.rfind('\n', end - 2) + 1;
  return s.replace(start, end - start, block);
}

// A text count that the bytes left hold only if the lines are shorter than
// their layout: a claim the file does not bear out never reaches the
// builder (the bytes left pass the count of at least one byte per value).
TEST(UffFunction, TextCountsBeyondFullFields) {
  std::string later = "    -1\n  2414\n";
  for (int k = 0; k < 2000; ++k) later += "A later dataset's line of text, not numbers\n";
  for (int format : {2, 4, 5, 6}) {
    for (int even : {1, 0}) {
      Function f = ramp(format, even, 7);
      std::string bytes = dataset58(f);
      const std::string rec7 = fmt("%10d%10d%10d", format, 7, even);
      bytes.replace(bytes.find(rec7), rec7.size(), fmt("%10d%10d%10d", format, 50000, even));
      bytes = dataset151() + bytes + later;
      ASSERT_LT(50000, int64_t(later.size()));
      const Result r = read_bytes(bytes);
      SCOPED_TRACE(testing::Message() << "format " << format << " even " << even);
      EXPECT_EQ(r.status, kReadError);
      EXPECT_EQ(r.datasets.size(), 1u);
      EXPECT_EQ(r.arrays.largest, 0u);
    }
  }
  // Such lines do hold the values: missing fields read 0.  Code 1 with one
  // value on each line of six fields, code 8 with only the abscissa of each
  // value.
  std::string block1, block8;
  for (int j = 0; j < 50; ++j) {
    block1 += fmt("%13.5E", j + 1.0) + "\n";
    block8 += fmt("%13.5E", j * 1.5 - 2) + "\r\n";
  }
  Result r = read_bytes(with_block(2, 1, 300, block1) + dataset164());
  ASSERT_EQ(r.status, kStored);
  ASSERT_EQ(r.datasets.size(), 2u);
  const ArrayRef& d1 = field(r.datasets[0], "data").array;
  ASSERT_EQ(d1.rows, 300);
  for (int k = 0; k < 300; ++k) {
    EXPECT_EQ(static_cast<const float*>(d1.data)[k], k % 6 ? 0.0f : float(k / 6 + 1)) << k;
    EXPECT_EQ(arr<float>(r.datasets[0], "x")[k], float(0.5 + k * 0.25)) << k;
  }
  r = read_bytes(with_block(6, 0, 50, block8));
  ASSERT_EQ(r.status, kStored);
  const ArrayRef& d8 = field(r.datasets[0], "data").array;
  ASSERT_EQ(d8.rows, 50);
  EXPECT_EQ(d8.cls, ElementClass::f64);
  EXPECT_TRUE(d8.complex);
  for (int k = 0; k < 50; ++k) {
    EXPECT_EQ(arr<float>(r.datasets[0], "x")[k], float(k * 1.5 - 2)) << k;
    EXPECT_EQ(static_cast<const double*>(d8.data)[2 * k], 0.0) << k;
    EXPECT_EQ(static_cast<const double*>(d8.data)[2 * k + 1], 0.0) << k;
  }
}

// The two bytes after a binary block are its line end; a block that ends
// the file without them cannot be passed over.
TEST(UffFunction, SwitchBackAfterBlock) {
  Function f = ramp(2, 1, 3);
  f.binary = true;
  std::string bytes = dataset58(f);
  bytes.resize(bytes.size() - 7 - 1);  // block, then "\n" alone... minus the LF
  EXPECT_EQ(read_bytes(bytes).status, kSwitchError);
  bytes = dataset58(f);
  bytes.resize(bytes.size() - 7);  // block and its line end, no delimiter
  EXPECT_EQ(read_bytes(bytes).status, kSwitchError);
  bytes += "\n";
  EXPECT_EQ(read_bytes(bytes).status, kStored);
}

// ------------------------------------------------------------ other datasets

TEST(UffDatasets, HeaderUnitsAndCalibration) {
  const Result r = read_bytes(dataset151() + dataset164() + dataset1806());
  ASSERT_EQ(r.status, kStored);
  ASSERT_EQ(r.datasets.size(), 3u);
  const Dataset& h = r.datasets[0];
  ASSERT_EQ(h.fields.size(), 14u);
  EXPECT_EQ(txt(h, "modelName"), "Car body" + std::string(72, ' '));
  EXPECT_EQ(txt(h, "databaseCreatedDate"), "01-Jan-24 ");
  EXPECT_EQ(txt(h, "databaseCreatedTime"), "12:00:00  ");
  EXPECT_EQ(num(h, "databaseVersion1"), 3);
  EXPECT_EQ(num(h, "databaseVersion2"), 5);
  EXPECT_EQ(num(h, "fileType"), 2);
  EXPECT_EQ(txt(h, "unvProgram"), "Writer" + std::string(74, ' '));
  EXPECT_STREQ(h.fields[13].name, "fileCreatedTime");

  const Dataset& u = r.datasets[1];
  ASSERT_EQ(u.fields.size(), 9u);
  EXPECT_EQ(txt(u, "unitsString"), "MG: Meter (kilogram f)");
  EXPECT_EQ(txt(u, "unitsDescription"), "MG units            ");
  EXPECT_EQ(num(u, "temperatureMode"), 2);
  EXPECT_EQ(num(u, "length"), 1);
  EXPECT_EQ(num(u, "force"), 2);
  EXPECT_EQ(num(u, "temperature"), 3);
  EXPECT_EQ(num(u, "temperatureOffset"), -273.15);

  const Dataset& c = r.datasets[2];
  ASSERT_EQ(c.fields.size(), 16u);
  EXPECT_EQ(txt(c, "serial"), "SN-0042   ");
  EXPECT_EQ(txt(c, "manufacturer"), "Maker     ");
  EXPECT_EQ(txt(c, "model"), "Model-7   ");
  EXPECT_EQ(txt(c, "calibrationDate"), "2024-01-01");
  EXPECT_EQ(txt(c, "calibrationDue"), "2025-01-01");
  EXPECT_EQ(txt(c, "description"), "Accelerometer on the hub" + std::string(16, ' '));
  EXPECT_EQ(num(c, "typeQualifier"), 3);
  EXPECT_EQ(num(c, "length"), 0);
  EXPECT_EQ(num(c, "force"), 1);
  EXPECT_EQ(num(c, "temperature"), -2);
  EXPECT_EQ(txt(c, "unitsLabel"), "mV/g      ");
  EXPECT_EQ(num(c, "sensitivity"), 125);
}

// Bytes above 127 are clamped in the 80-column texts of 151, not in the
// 10-column ones.
TEST(UffDatasets, HeaderClamp) {
  std::string bytes = dataset151();
  bytes.replace(bytes.find("Model description"), 5, "Mod\xE9l");
  bytes.replace(bytes.find("01-Jan-24 12"), 2, "\xE9\xE9");
  const Result r = read_bytes(bytes);
  ASSERT_EQ(r.status, kStored);
  EXPECT_EQ(txt(r.datasets[0], "modelDescription").substr(0, 5), "Mod\x7Fl");
  EXPECT_EQ(txt(r.datasets[0], "databaseCreatedDate"), "\xE9\xE9-Jan-24 ");
}

TEST(UffDatasets, UnitsTable) {
  const std::pair<int, const char*> cases[] = {
      {1, "SI: Meter (newton)"}, {9, "US: USER_DEFINED"}, {0, "Unknown units"},
      {10, "Unknown units"},     {-1, "Unknown units"}};
  for (const auto& [code, want] : cases) {
    std::string bytes = dataset164();
    bytes.replace(bytes.find("         3  MG"), 10, fmt("%10d", code));
    const Result r = read_bytes(bytes);
    ASSERT_EQ(r.status, kStored);
    std::string w = want;
    w.resize(22, ' ');
    EXPECT_EQ(txt(r.datasets[0], "unitsString"), w);
  }
}

TEST(UffDatasets, TraceLines) {
  for (int count : {0, 1, 8, 9, 250}) {
    const Result r = read_bytes(dataset82(count) + dataset151());
    ASSERT_EQ(r.status, kStored) << count;
    ASSERT_EQ(r.datasets.size(), 2u);
    const Dataset& d = r.datasets[0];
    EXPECT_EQ(txt(d, "ID"), "  Beam 7");
    const ArrayRef& a = field(d, "nodes").array;
    EXPECT_EQ(a.rows, 1);
    ASSERT_EQ(a.cols, count);
    EXPECT_EQ(a.cls, ElementClass::i32);
    for (int k = 0; k < count; ++k) EXPECT_EQ(static_cast<const int32_t*>(a.data)[k], 100 + k);
  }
  // Above 250 nodes, or a negative count: out of bounds; stored ones kept.
  std::string bytes = dataset164() + dataset82(251);
  Result r = read_bytes(bytes);
  EXPECT_EQ(r.status, kOutOfBounds);
  EXPECT_EQ(r.datasets.size(), 1u);
  bytes = dataset82(3);
  bytes.replace(bytes.find("         3         8"), 10, "        -3");
  EXPECT_EQ(read_bytes(bytes).status, kOutOfBounds);
  // An all-blank ID gives an empty text.
  bytes = dataset82(2);
  bytes.replace(bytes.find("  Beam 7"), 8, "        ");
  r = read_bytes(bytes);
  ASSERT_EQ(r.status, kStored);
  EXPECT_EQ(txt(r.datasets[0], "ID"), "");
}

TEST(UffDatasets, ModelHeader) {
  const Result r = read_bytes(dataset2400());
  ASSERT_EQ(r.status, kStored);
  const Dataset& d = r.datasets[0];
  ASSERT_EQ(d.fields.size(), 14u);
  EXPECT_EQ(num(d, "modelUID"), 13);
  EXPECT_EQ(num(d, "entityType"), 7);
  EXPECT_EQ(num(d, "entitySubtype"), -1);
  EXPECT_EQ(txt(d, "partNumber"), "  Part 9" + std::string(72, ' '));  // not left-adjusted
  const ArrayRef& m = field(d, "statusMask").array;
  ASSERT_EQ(m.rows, 32);
  ASSERT_EQ(m.cls, ElementClass::i8);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(static_cast<const int8_t*>(m.data)[k], k % 2 ? 0 : 1);
  EXPECT_EQ(num(d, "date"), 20240101);
  EXPECT_EQ(num(d, "primaryParentUID"), 5);
  EXPECT_EQ(num(d, "optSwitch"), 1);
  // A blank status mask line gives 32 zeros.
  std::string bytes = dataset2400();
  const size_t at = bytes.find(" 1 0 1 0");
  bytes.replace(at, bytes.find('\n', at) - at, "");
  const Result blank = read_bytes(bytes);
  ASSERT_EQ(blank.status, kStored);
  const int8_t* zeros = arr<int8_t>(blank.datasets[0], "statusMask");
  EXPECT_EQ(std::count(zeros, zeros + 32, 0), 32);
}

TEST(UffDatasets, NodeTable) {
  for (int count : {1, 3, 512, 513}) {
    const Result r = read_bytes(dataset2411(count) + dataset151());
    ASSERT_EQ(r.status, kStored);
    ASSERT_EQ(r.datasets.size(), 2u);
    const Dataset& d = r.datasets[0];
    const ArrayRef& xyz = field(d, "coordinate").array;
    ASSERT_EQ(xyz.rows, 3);
    ASSERT_EQ(xyz.cols, count);
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(arr<int32_t>(d, "node")[k], k + 1);
      EXPECT_EQ(arr<int32_t>(d, "colour")[k], 11);
      EXPECT_EQ(arr<double>(d, "coordinate")[3 * k + 1], (k + 1) * 0.5);
    }
    EXPECT_EQ(arr<int32_t>(d, "displacementCoordinateNumber")[0], 2);
  }
  // The delimiter right after the header line: no node.
  EXPECT_EQ(read_bytes("    -1\n  2411\n    -1\n").status, kReadError);
  // Text after column 40 of the delimiter still ends the table; text in
  // columns 7 to 40 makes it a node line, which then does not parse.
  std::string bytes = dataset2411(2);
  bytes.replace(bytes.rfind("    -1"), 6, "    -1" + std::string(34, ' ') + "tail");
  EXPECT_EQ(read_bytes(bytes).status, kStored);
  bytes = dataset2411(2);
  bytes.replace(bytes.rfind("    -1"), 6, "    -1   x");
  EXPECT_EQ(read_bytes(bytes).status, kReadError);
  bytes = dataset2411(2);
  bytes.replace(bytes.find("         2         1"), 1, "A");
  EXPECT_EQ(read_bytes(bytes).status, kReadError);
}

// ---------------------------------------------------------------- the loop

TEST(UffLoop, FileLevelCases) {
  struct Case {
    std::string bytes;
    int status;
    size_t stored;
  };
  const Case cases[] = {
      {"", kNothingStored, 0},
      {"\n    -1\n", kIllFormed, 0},                      // first line blank
      {"    58\n", kIllFormed, 0},
      {"garbage\n", kReadError, 0},
      {"    -1\n", kNothingStored, 0},
      {skipped_dataset() + skipped_dataset(), kNothingStored, 0},
      {skipped_dataset() + dataset151(), kStored, 1},
      // "-1" in columns 1 and 2 where a header line is expected is a delimiter.
      {"    -1\n-1    \n" + dataset164().substr(7), kStored, 1},
      // ... but does not end a skip: the 164 inside is skipped too.
      {"    -1\n  2414\n-1\n   164\n    -1\n" + dataset151(), kStored, 1},
      // The delimiter with text after column 6 ends a skip.
      {"    -1\n  2414\n    -1 trailing text\n" + dataset151(), kStored, 1},
      // End of the file in a skipped dataset, and at a header line.
      {dataset151() + "    -1\n  2414\n  1 2 3\n", kStored, 1},
      {dataset151() + "    -1\n", kStored, 1},
      // A header line whose fields do not parse.
      {dataset151() + "    -1\n  58 x\n", kReadError, 1},
      // 151 with a letter in columns 21 to 30 of line 4.
      {"    -1\n   151\na\nb\nc\n01-Jan-24 12:00:00    x\n", kReadError, 0},
      // A type-151 header with a marker in column 7 is read as 151.
      {"    -1\n   151b\n" + dataset151().substr(14), kStored, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    const Result r = read_bytes(c.bytes);
    EXPECT_EQ(r.status, c.status) << "case " << i;
    EXPECT_EQ(r.datasets.size(), c.stored) << "case " << i;
    ++i;
  }
}

// A file of every dataset type, cut at every byte: each cut gives stored
// datasets that are the first ones of the whole file, unchanged (a dataset
// cut short is never stored), and a status of nothing stored, stored, a
// read error or (right after a binary block) the switch error.
TEST(UffLoop, CutAtEveryByte) {
  for (const char* eol : {"\n", "\r\n"}) {
    Function text = ramp(6, 1, 5), bin = ramp(8, 0, 3);
    text.eol = bin.eol = eol;
    bin.binary = true;
    bin.number_format = NumberFormat::ibm;
    const std::string whole = dataset151(eol) + dataset164(eol) + skipped_dataset(eol) +
                              dataset58(text) + dataset1806(eol) + dataset82(9, eol) +
                              dataset58(bin) + dataset2400(eol) + dataset2411(3, eol);
    for (bool header_only : {false, true}) {
      const Result all = read_bytes(whole, header_only);
      ASSERT_EQ(all.status, kStored);
      ASSERT_EQ(all.datasets.size(), 8u);
      for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const Result r = read_bytes(whole.substr(0, cut), header_only, 512);
        ASSERT_LE(r.datasets.size(), all.datasets.size());
        for (size_t k = 0; k < r.datasets.size(); ++k)
          ASSERT_TRUE(same(r.datasets[k], all.datasets[k])) << "cut " << cut << ", dataset " << k;
        EXPECT_TRUE(r.status == kStored || r.status == kNothingStored || r.status == kReadError ||
                    r.status == kSwitchError || (r.status == kIllFormed && cut < 6))
            << "cut " << cut << ": " << r.status;
        if (r.status == kStored || r.status == kNothingStored) {
          EXPECT_EQ(r.status == kStored, !r.datasets.empty());
        }
      }
    }
  }
}

// Values that cannot have their memory end the reading as a read error; the
// datasets stored before stay, nothing of the refused one is stored.
TEST(UffLoop, ArraysThatCannotBeHad) {
  for (const bool binary : {false, true}) {
    Function f = ramp(4, 0, 1000);
    f.binary = binary;
    const std::string bytes = dataset151() + dataset58(f) + dataset164();
    MemorySource src(bytes.data(), bytes.size());
    MemoryBuilder b;
    b.limit = 4000;  // the abscissa (4000 bytes) fits, the double ordinates do not
    EXPECT_EQ(read_source(src, Options{}, b), kReadError) << "binary " << binary;
    ASSERT_EQ(b.datasets.size(), 1u);
    EXPECT_EQ(b.datasets[0].type, 151);
    EXPECT_EQ(b.largest, 8000u);
  }
}

TEST(UffLoop, ManyDatasets) {
  std::string bytes;
  for (int k = 0; k < 4097; ++k) bytes += dataset164();
  const Result r = read_bytes(bytes);
  EXPECT_EQ(r.status, kStored);
  EXPECT_EQ(r.datasets.size(), 4097u);
}

TEST(UffLoop, Messages) {
  EXPECT_STREQ(message(0), "Unknown error.");
  EXPECT_STREQ(message(-0.5), "Unknown error.");
  EXPECT_STREQ(message(-6), "Filepath is ill-formed.");
  EXPECT_STREQ(message(-9), "Error while reading file.");
  EXPECT_STREQ(message(-10), "Error when switching to 58b");
  EXPECT_STREQ(message(-12), "Arithmetic overflow.");
  EXPECT_STREQ(message(-13), "Read error: check IOSTAT code.");
  EXPECT_STREQ(message(13), "Read error: check IOSTAT code.");
}

// Files on disk: a missing one, a directory, and the sample files.
TEST(UffFiles, OpenAndRead) {
  MemoryBuilder b;
  EXPECT_EQ(read_file("/nonexistent/file.unv", Options{}, b), kNoSuchFile);
  EXPECT_EQ(read_file(std::filesystem::temp_directory_path().c_str(), Options{}, b), EISDIR);
}

// Every file of the fuzzer's regression folder reads without failing the
// process, to a status the reader defines.
TEST(UffFiles, FuzzRegressions) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& e : fs::directory_iterator(UFF_REGRESSION_DIR)) {
    if (!e.is_regular_file() || e.path().filename() == "README.md") continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    for (bool header_only : {false, true}) {
      for (size_t window : {size_t(512), size_t(1) << 20}) {
        const int s = read_bytes(bytes, header_only, window).status;
        EXPECT_TRUE(s == 1 || s == 0 || s == -6 || s == -9 || s == -10 || s == -11)
            << e.path() << ": " << s;
      }
    }
    ++files;
  }
  if (files == 0) GTEST_SKIP() << "no regression files yet";
}

}  // namespace
