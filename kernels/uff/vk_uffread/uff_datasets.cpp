// The dataset readers: 58 (text and binary), 151, 164, 1806, 82, 2400, 2411.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "uff_binary.hpp"
#include "uff_fields.hpp"
#include "uff_reader.hpp"

namespace sorvel::uff {
namespace {

// Fields of one record line, each read as a whole line in its turn.
class Record {
 public:
  explicit Record(std::string_view line) : line_(line) {}
  // Integer of `bits` bits at columns [col, col + width).
  bool integer(size_t col, size_t width, int bits, int64_t& v) {
    // Failure is sticky: once a field is bad, && skips the later parses and leaves their targets
    // unwritten. A caller may therefore run through a whole record and test ok() once, but must do
    // so before using a value. A blank field is no failure; it reads as 0.
    return ok_ = ok_ && parse_int(columns(line_, col, width), bits, v);
  }
  template <class T>
  bool real(size_t col, size_t width, int decimals, int scale, T& v) {
    // `decimals` places the point in a field that has none: with 5, the digits 1234567 read as
    // 12.34567. `scale` divides by a power of ten, but only when the field has no exponent.
    return ok_ = ok_ && parse_real(columns(line_, col, width), decimals, scale, v);
  }
  // Cannot fail, so it leaves ok_ alone. The result is padded with blanks to exactly `width`
  // characters, even where the line is shorter.
  std::string text(size_t col, size_t width) const { return text_field(line_, col, width); }
  bool ok() const { return ok_; }

 private:
  // A view, not a copy of the characters; each reader is done with its Record before it reads the
  // next line.
  std::string_view line_;
  bool ok_ = true;
};

// The next record line; false at the end of the file, on a failed access
// (both a read error inside a dataset), and for a line that the file ends
// inside: its missing part would read as blanks.
inline bool next_line(Context& c, std::string_view& line) {
  return c.view.next(line) == Read::ok && c.view.terminated();
}
// A line consumed by a read of no items (the closing delimiter in files
// written as expected), which may be the file's unterminated last line.
inline bool consume_line(Context& c) {
  std::string_view line;
  return c.view.next(line) == Read::ok;
}

// One read of several items with a layout of equal fields, continued on the
// following lines as often as needed; the rest of the last line is skipped.
// A read of no items still consumes one line.
class ItemRead {
 public:
  ItemRead(Context& c, size_t width, size_t per_line) : c_(c), width_(width), per_line_(per_line) {}
  // The next item's field; false at the end of the file or a failed access.
  bool next(std::string_view& field) {
    // A new line is read only when an item needs one, so a list that exactly fills its last line
    // does not consume the line after it. With 8 fields a line, 8 items take one line and 9 take
    // two.
    if (col_ >= per_line_) {
      if (!next_line(c_, line_)) return false;
      col_ = 0;
    }
    field = columns(line_, col_ * width_, width_);
    ++col_;
    return true;
  }
  // Ends the read: one that took no item consumes its one line here.
  bool finish() { return col_ != SIZE_MAX || consume_line(c_); }

 private:
  Context& c_;
  std::string_view line_;
  // SIZE_MAX means that no item has been taken yet. It exceeds every per_line_, so the first
  // next() fetches a line, and finish() recognises by it a read without items.
  size_t width_, per_line_, col_ = SIZE_MAX;
};

Value number(double v) {
  Value x;
  x.number = v;
  return x;
}
Value text(std::string s) {
  Value x;
  x.kind = Value::Kind::text;
  x.text = std::move(s);
  return x;
}
Value array(ArrayRef a) {
  Value x;
  x.kind = Value::Kind::array;
  x.array = a;
  return x;
}

// Fields named by `names`, valued by `values`, in that order.
void fill(Dataset& out, int32_t type, const char* const* names, std::vector<Value>& values) {
  // Names and values are matched by position alone, so the order of push_back in each reader must
  // follow its name table, which needs at least as many entries as there are values. The values
  // are moved out and are not usable afterwards.
  out.type = type;
  out.fields.clear();
  out.fields.reserve(values.size());
  for (size_t k = 0; k < values.size(); ++k) out.fields.push_back({names[k], std::move(values[k])});
}

// ---------------------------------------------------------------- dataset 58

const char* const kNames58[49] = {
    "datasetType", "x", "data", "ID1", "ID2", "date", "ID4", "ID5", "functionType",
    "functionID", "versionNumber", "loadCaseID", "rspEntName", "rspNode", "rspDir",
    "refEntName", "refNode", "refDir", "dataFormatType", "numValues", "evenSpacing", "x0",
    "dx", "zAxisValue", "abscDataType", "abscLengthUnitsExponent", "abscForceUnitsExponent",
    "abscTempUnitsExponent", "abscAxisLabel", "abscAxisUnitLabel", "ordNumDataType",
    "ordNumLengthUnitsExponent", "ordNumForceUnitsExponent", "ordNumTempUnitsExponent",
    "ordNumAxisLabel", "ordNumAxisUnitLabel", "ordDenomDataType",
    "ordDenomLengthUnitsExponent", "ordDenomForceUnitsExponent",
    "ordDenomTempUnitsExponent", "ordDenomAxisLabel", "ordDenomAxisUnitLabel", "zDataType",
    "zLengthUnitsExponent", "zForceUnitsExponent", "zTempUnitsExponent", "zAxisLabel",
    "zAxisUnitLabel", "dataType"};

// Records 8 to 11: one axis.
struct Axis {
  int64_t type = 0, length = 0, force = 0, temperature = 0;
  std::string label, unit;
};

// How the values of one dataset 58 are laid out (reader codes 1 to 8).
struct Layout {
  bool even, complex, dbl;
  int per_value() const { return (even ? 0 : 1) + (complex ? 2 : 1); }
  // Text: fields of one value line, by width.
  int per_line() const { return !dbl ? 6 : even ? 4 : complex ? 3 : 4; }
  size_t field_width(int col) const {
    if (!dbl) return 13;
    if (even) return 20;
    return col == 0 || (!complex && col == 2) ? 13 : 20;
  }
  size_t field_col(int col) const {
    size_t c = 0;
    for (int k = 0; k < col; ++k) c += field_width(k);
    return c;
  }
  // Text: columns of one value's fields.
  int64_t text_bytes() const { return (even ? 0 : 13) + (complex ? 2 : 1) * (dbl ? 20 : 13); }
  // Binary: bytes of one value.
  int64_t value_bytes() const { return (even ? 0 : 4) + (complex ? 2 : 1) * (dbl ? 8 : 4); }
  ElementClass cls() const { return dbl ? ElementClass::f64 : ElementClass::f32; }
};

// The text value block, read as one read of n values continued on the
// following lines as needed; the values may be taken in several runs.
class TextValues {
 public:
  TextValues(Context& c, const Layout& lay)
      : c_(c), lay_(lay), per_(lay.per_value()), per_line_(lay.per_line()),
        nd_(lay.complex ? 2 : 1) {
    for (int k = 0; k < per_line_; ++k) {
      col_[k] = lay.field_col(k);
      width_[k] = lay.field_width(k);
    }
  }
  // Values k0 to k1 - 1: the abscissa of value k into x[k] (uneven spacing),
  // its ordinate parts into data from element k * (1 or 2).  A block of no
  // values (k1 = 0) still consumes one line.  False at the end of the file
  // or on a read error.
  bool read(int64_t k0, int64_t k1, float* x, void* data) {
    if (k1 == 0) return consume_line(c_);
    for (int64_t k = k0; k < k1; ++k) {
      for (int comp = 0; comp < per_; ++comp) {
        if (at_ == per_line_) {
          if (!next_line(c_, line_)) return false;
          at_ = 0;
        }
        const std::string_view f = columns(line_, col_[at_], width_[at_]);
        ++at_;
        bool ok;
        if (!lay_.even && comp == 0) {
          ok = parse_real(f, 5, 0, x[k]);
        } else {
          const int64_t i = k * nd_ + comp - (lay_.even ? 0 : 1);
          ok = lay_.dbl ? parse_real(f, 12, 0, static_cast<double*>(data)[i])
                        : parse_real(f, 5, 0, static_cast<float*>(data)[i]);
        }
        if (!ok) return false;
      }
    }
    return true;
  }

 private:
  Context& c_;
  const Layout lay_;
  const int per_, per_line_, nd_;
  size_t col_[8], width_[8];
  std::string_view line_;
  int at_ = per_line_;  // field of the current line
};

// A text block whose count its bytes could hold only in lines shorter than
// their layout (the missing fields read 0): the values go into buffers that
// grow with what the file holds, and the arrays are made once all n are read.
int read_text_values_first(Context& c, const Layout& lay, int64_t n, ArrayRef& xa,
                           ArrayRef& da) {
  const size_t bytes = (lay.dbl ? 8 : 4) * (lay.complex ? 2 : 1);  // of one ordinate
  std::vector<float> xs;
  std::vector<unsigned char> ds;
  TextValues values(c, lay);
  int64_t have = 0, room = std::max<int64_t>(1, c.view.remaining() / lay.text_bytes());
  while (have < n) {
    const int64_t m = std::min(n, room);
    if (!lay.even) xs.resize(size_t(m));
    ds.resize(size_t(m) * bytes);
    if (!values.read(have, m, xs.data(), ds.data())) return kReadError;
    have = m;
    room = 2 * m;
  }
  xa = c.builder.array(n, 1, ElementClass::f32, false, false);
  da = c.builder.array(n, 1, lay.cls(), lay.complex, false);
  if (!lay.even) std::memcpy(xa.data, xs.data(), xs.size() * sizeof(float));
  std::memcpy(da.data, ds.data(), ds.size());
  return kStored;
}

// The binary block at byte p: n values.
int read_binary_values(Context& c, const Layout& lay, NumberFormat fmt, int64_t p, int64_t n,
                       float* x, void* data) {
  Source& s = c.view.source();
  const int64_t nd = lay.complex ? 2 : 1;
  const int64_t numbers = n * nd;
  if (lay.even) {
    // Straight into the ordinate array, then decoded in place.
    const int64_t bytes = numbers * (lay.dbl ? 8 : 4);
    // A short read is an error, as the remaining elements would be left without a value.
    if (s.read_at(p, data, bytes) != bytes) return kReadError;
    if (lay.dbl)
      decode8(fmt, data, static_cast<double*>(data), size_t(numbers));
    else
      decode4(fmt, data, static_cast<float*>(data), size_t(numbers));
    return kStored;
  }
  // Abscissa and ordinates alternate: through a window of whole values.
  const int64_t vb = lay.value_bytes();
  // The window holds at most 256 KiB of whole values, so no value is split between two reads: at
  // 12 bytes a value that is 21845 values. The buffer is smaller when the block is, but has room
  // for at least one value.
  const int64_t per_chunk = std::max<int64_t>(1, (int64_t(1) << 18) / vb);
  std::vector<unsigned char> buf(size_t(std::min(per_chunk, std::max<int64_t>(n, 1)) * vb));
  for (int64_t k0 = 0; k0 < n; k0 += per_chunk) {
    const int64_t m = std::min(per_chunk, n - k0);
    // Each chunk is read at an offset computed from its first value, so the loop does not depend
    // on a current file position.
    if (s.read_at(p + k0 * vb, buf.data(), m * vb) != m * vb) return kReadError;
    const unsigned char* b = buf.data();
    for (int64_t k = k0; k < k0 + m; ++k) {
      // The abscissa is 4 bytes even before 8-byte ordinates. The pointer advances by what was
      // decoded, which adds up to value_bytes() per value.
      x[k] = decode4(fmt, b);
      b += 4;
      for (int64_t j = 0; j < nd; ++j) {
        if (lay.dbl) {
          static_cast<double*>(data)[k * nd + j] = decode8(fmt, b);
          b += 8;
        } else {
          static_cast<float*>(data)[k * nd + j] = decode4(fmt, b);
          b += 4;
        }
      }
    }
  }
  return kStored;
}

// Header-only text form: the value lines are passed over up to and with the
// closing delimiter ("    -1" and blanks in columns 1 to 80).
int skip_text_values(Context& c) {
  std::string_view line;
  for (;;) {
    // Uses next() directly, because the closing delimiter may be the last line of the file without
    // a line end. Reaching the end of the file before a delimiter is an error.
    if (c.view.next(line) != Read::ok) return kReadError;
    if (is_delimiter_field(line, 80)) return kStored;
  }
}

}  // namespace

int readDataset58(Context& c, const Header& h, Dataset& out) {
  std::string_view line;
  // Records 1 to 5.
  static const size_t id_width[5] = {80, 80, 80, 120, 80};
  std::string ids[5];
  for (int k = 0; k < 5; ++k) {
    if (!next_line(c, line)) return kReadError;
    ids[k] = text_field(line, 0, id_width[k]);
  }
  // Record 6.
  if (!next_line(c, line)) return kReadError;
  int64_t functionType, functionID, versionNumber, loadCaseID, rspNode, rspDir, refNode, refDir;
  std::string rspEntName, refEntName;
  {
    Record r(line);
    r.integer(0, 5, 32, functionType);
    r.integer(5, 10, 32, functionID);
    r.integer(15, 5, 32, versionNumber);
    r.integer(20, 10, 32, loadCaseID);
    rspEntName = r.text(31, 10);
    r.integer(41, 10, 32, rspNode);
    r.integer(51, 4, 32, rspDir);
    refEntName = r.text(56, 10);
    r.integer(66, 10, 32, refNode);
    r.integer(76, 4, 32, refDir);
    if (!r.ok()) return kReadError;
  }
  // Record 7.
  if (!next_line(c, line)) return kReadError;
  int64_t dataFormatType, numValues, evenSpacing;
  float x0s, dxs, zs;
  {
    Record r(line);
    r.integer(0, 10, 32, dataFormatType);
    r.integer(10, 10, 32, numValues);
    r.integer(20, 10, 32, evenSpacing);
    r.real(30, 13, 5, 0, x0s);
    r.real(43, 13, 5, 0, dxs);
    r.real(56, 13, 5, 0, zs);
    if (!r.ok()) return kReadError;
  }
  // Records 8 to 11.
  Axis axes[4];
  for (Axis& a : axes) {
    if (!next_line(c, line)) return kReadError;
    Record r(line);
    r.integer(0, 10, 32, a.type);
    r.integer(10, 5, 32, a.length);
    r.integer(15, 5, 32, a.force);
    r.integer(20, 5, 32, a.temperature);
    a.label = r.text(26, 20);
    a.unit = r.text(47, 20);
    if (!r.ok()) return kReadError;
    left_adjust(a.label);
    left_adjust(a.unit);
  }
  for (std::string& id : ids) {
    left_adjust(id);
    byte_clamp(id);
  }
  left_adjust(rspEntName);
  left_adjust(refEntName);

  // Abscissa.
  const bool even = evenSpacing > 0;
  double x0 = 0, dx = 0;
  if (even) {
    x0 = x0s;
    dx = dxs;
    // Time increments written with too few digits are rounded to a whole
    // number of steps in 2 (below 1e-4) or 10 time units.  An increment of 0
    // (or one whose step count rounds to 0) is kept as read.
    if (dx < double(0.001f) && axes[0].type == 17 && dx != 0) {
      const double K = dx < double(0.0001f) ? 2 : 10;
      const double N = std::round(K / dx);
      if (N != 0 && std::isfinite(N)) dx = K / N;
    }
  }
  // Reader code: complex above 4.5, double for 4 and 6.
  const Layout lay{even, dataFormatType >= 5, dataFormatType == 4 || dataFormatType == 6};
  const int64_t n = numValues;
  const bool binary = h.marker == 'b';

  std::optional<NumberFormat> fmt;
  int64_t p = 0;
  if (binary) {
    if (h.lines != 11) return kIllFormed;
    p = c.view.position();
    fmt = number_format(h.floating_point, h.byte_order);
    if (!fmt) return kIllFormed;
  }
  // Counts the file cannot hold are refused before anything is allocated.
  if (n < 0) return kOutOfBounds;
  const int64_t left = c.view.remaining();
  if (binary ? n > left / lay.value_bytes() : n > left) return kReadError;

  Value xv = number(0), dv = number(0);
  if (!c.header_only) {
    // Every element of both is written below.  The arrays are made at once
    // when the bytes can hold the n values in full fields, as every writer
    // lays them out; a text block claiming more is read first.
    ArrayRef xa, da;
    int s;
    if (binary || n <= left / lay.text_bytes()) {
      xa = c.builder.array(n, 1, ElementClass::f32, false, false);
      da = c.builder.array(n, 1, lay.cls(), lay.complex, false);
      float* x = static_cast<float*>(xa.data);
      if (binary)
        s = read_binary_values(c, lay, *fmt, p, n, x, da.data);
      else
        s = TextValues(c, lay).read(0, n, x, da.data) ? kStored : kReadError;
    } else {
      s = read_text_values_first(c, lay, n, xa, da);
    }
    if (s != kStored) return s;
    float* x = static_cast<float*>(xa.data);
    // n fits 32 bits: the index converts to double in vector registers.
    if (even)
      for (int32_t k = 0; k < int32_t(n); ++k) x[k] = float(x0 + double(k) * dx);
    xv = array(xa);
    dv = array(da);
  } else if (!binary) {
    const int s = skip_text_values(c);
    if (s != kStored) return s;
  }
  if (binary) {
    // Reading resumes two bytes (the block's line end) after the block.
    const int64_t q = p + n * lay.value_bytes();
    if (!c.view.seek(q + 2)) return kSwitchError;
  }

  std::vector<Value> v;
  v.reserve(49);
  v.push_back(number(58));
  v.push_back(std::move(xv));
  v.push_back(std::move(dv));
  for (std::string& id : ids) v.push_back(text(std::move(id)));
  for (int64_t i : {functionType, functionID, versionNumber, loadCaseID}) v.push_back(number(double(i)));
  v.push_back(text(std::move(rspEntName)));
  v.push_back(number(double(rspNode)));
  v.push_back(number(double(rspDir)));
  v.push_back(text(std::move(refEntName)));
  v.push_back(number(double(refNode)));
  v.push_back(number(double(refDir)));
  v.push_back(number(double(dataFormatType)));
  v.push_back(number(double(n)));
  v.push_back(number(double(evenSpacing)));
  v.push_back(number(x0));
  v.push_back(number(dx));
  v.push_back(number(double(zs)));
  for (Axis& a : axes) {
    for (int64_t i : {a.type, a.length, a.force, a.temperature}) v.push_back(number(double(i)));
    v.push_back(text(std::move(a.label)));
    v.push_back(text(std::move(a.unit)));
  }
  v.push_back(text(binary ? "BINARY" : "ASCII"));
  fill(out, 58, kNames58, v);
  return kStored;
}

// --------------------------------------------------------------- dataset 151

int readDataset151(Context& c, Dataset& out) {
  static const char* const names[14] = {
      "datasetType",           "modelName",           "modelDescription",   "databaseProgram",
      "databaseCreatedDate",   "databaseCreatedTime", "databaseVersion1",   "databaseVersion2",
      "fileType",              "databaseLastSavedDate", "databaseLastSavedTime", "unvProgram",
      "fileCreatedDate",       "fileCreatedTime"};
  std::string_view line;
  // Filled in the order of the file. Three numbers come between t[4] and t[5] in the result, which
  // is why the texts are pushed in two loops.
  std::string t[10];  // modelName ... fileCreatedTime, texts only
  int64_t version1 = 0, version2 = 0, fileType = 0;
  // Lines 1 to 3.
  for (int k = 0; k < 3; ++k) {
    if (!next_line(c, line)) return kReadError;
    t[k] = text_field(line, 0, 80);
  }
  if (!next_line(c, line)) return kReadError;
  {
    Record r(line);
    t[3] = r.text(0, 10);
    t[4] = r.text(10, 10);
    r.integer(20, 10, 32, version1);
    r.integer(30, 10, 32, version2);
    r.integer(40, 10, 32, fileType);
    if (!r.ok()) return kReadError;
  }
  if (!next_line(c, line)) return kReadError;
  t[5] = text_field(line, 0, 10);
  t[6] = text_field(line, 10, 10);
  if (!next_line(c, line)) return kReadError;
  t[7] = text_field(line, 0, 80);
  if (!next_line(c, line)) return kReadError;
  t[8] = text_field(line, 0, 10);
  t[9] = text_field(line, 10, 10);
  for (std::string& s : t) left_adjust(s);
  // Only the four 80-column texts are clamped, not the 10-column dates, times and program name.
  for (int k : {0, 1, 2, 7}) byte_clamp(t[k]);

  std::vector<Value> v;
  v.push_back(number(151));
  for (int k = 0; k < 5; ++k) v.push_back(text(std::move(t[k])));
  for (int64_t i : {version1, version2, fileType}) v.push_back(number(double(i)));
  for (int k = 5; k < 10; ++k) v.push_back(text(std::move(t[k])));
  fill(out, 151, names, v);
  return kStored;
}

// --------------------------------------------------------------- dataset 164

int readDataset164(Context& c, Dataset& out) {
  static const char* const names[9] = {"datasetType", "unitsCode",   "unitsString",
                                       "unitsDescription", "temperatureMode", "length",
                                       "force",       "temperature", "temperatureOffset"};
  static const char* const units[10] = {"Unknown units",        "SI: Meter (newton)",
                                        "BG: Foot (pound f)",   "MG: Meter (kilogram f)",
                                        "BA: Foot (poundal)",   "MM: mm (milli newton)",
                                        "CM: cm (centi newton)", "IN: Inch (pound f)",
                                        "GM: mm (kilogram f)",  "US: USER_DEFINED"};
  std::string_view line;
  if (!next_line(c, line)) return kReadError;
  int64_t code = 0, mode = 0;
  std::string description;
  {
    Record r(line);
    r.integer(0, 10, 32, code);
    description = r.text(10, 20);
    r.integer(30, 10, 32, mode);
    if (!r.ok()) return kReadError;
  }
  // Lines 2 and 3: one read of four values, three to a line.
  double f[4];
  // Four fields of 25 columns, three to a line, so the fourth stands at the start of the next
  // line. The first next() fetches a fresh line, and as items are always taken there is no need
  // for finish().
  ItemRead read(c, 25, 3);
  for (double& x : f) {
    std::string_view field;
    if (!read.next(field)) return kReadError;
    if (!parse_real(field, 17, 0, x)) return kReadError;
  }
  left_adjust(description);
  // A code outside 1 to 9 selects entry 0, while the code itself is still reported as read.
  std::string unitsString = units[code >= 1 && code <= 9 ? code : 0];
  // Pads to 22 characters, the length of the longest entry, so the text has the same length for
  // every code.
  unitsString.resize(22, ' ');

  std::vector<Value> v;
  v.push_back(number(164));
  v.push_back(number(double(code)));
  v.push_back(text(std::move(unitsString)));
  v.push_back(text(std::move(description)));
  v.push_back(number(double(mode)));
  for (double x : f) v.push_back(number(x));
  fill(out, 164, names, v);
  return kStored;
}

// -------------------------------------------------------------- dataset 1806

int readDataset1806(Context& c, Dataset& out) {
  static const char* const names[16] = {
      "datasetType",  "serial",   "manufacturer",  "model",       "calibrationBy",
      "calibrationDate", "calibrationDue", "description", "operatingMode", "dataType",
      "typeQualifier", "length",  "force",         "temperature", "unitsLabel",
      "sensitivity"};
  // The structure keeps 10 characters of each 20-column text (40 of the
  // 80-column description): the leading ones, where the text starts.
  std::string_view line;
  // t[7] stands apart because its text comes after the integers, both in the file and in the
  // result.
  std::string t[8];  // serial ... description, then unitsLabel
  if (!next_line(c, line)) return kReadError;
  t[0] = text_field(line, 0, 10);
  if (!next_line(c, line)) return kReadError;
  t[1] = text_field(line, 0, 10);
  t[2] = text_field(line, 22, 10);
  if (!next_line(c, line)) return kReadError;
  t[3] = text_field(line, 0, 10);
  t[4] = text_field(line, 22, 10);
  t[5] = text_field(line, 44, 10);
  if (!next_line(c, line)) return kReadError;
  t[6] = text_field(line, 0, 40);
  if (!next_line(c, line)) return kReadError;
  int64_t i[6];
  {
    Record r(line);
    r.integer(0, 12, 32, i[0]);
    r.integer(12, 12, 32, i[1]);
    r.integer(24, 12, 32, i[2]);
    // These three fields must fit 16 bits: 40000 fits the six columns but fails the whole dataset.
    r.integer(36, 6, 16, i[3]);
    r.integer(42, 6, 16, i[4]);
    r.integer(48, 6, 16, i[5]);
    t[7] = r.text(54, 10);
    if (!r.ok()) return kReadError;
  }
  if (!next_line(c, line)) return kReadError;
  double sensitivity = 0;
  // The scale of 1 divides a field without an exponent by ten: 2.5 reads as 0.25, whereas 2.5E0
  // stays 2.5.
  if (!parse_real(columns(line, 0, 15), 7, 1, sensitivity)) return kReadError;

  std::vector<Value> v;
  v.push_back(number(1806));
  for (int k = 0; k < 7; ++k) v.push_back(text(std::move(t[k])));
  for (int64_t x : i) v.push_back(number(double(x)));
  v.push_back(text(std::move(t[7])));
  v.push_back(number(sensitivity));
  fill(out, 1806, names, v);
  return kStored;
}

// ---------------------------------------------------------------- dataset 82

int readDataset82(Context& c, Dataset& out) {
  static const char* const names[6] = {"datasetType", "traceline", "numNodes",
                                       "colour",      "ID",        "nodes"};
  std::string_view line;
  if (!next_line(c, line)) return kReadError;
  int64_t traceline, numNodes, colour;
  {
    Record r(line);
    r.integer(0, 10, 32, traceline);
    r.integer(10, 10, 32, numNodes);
    r.integer(20, 10, 32, colour);
    if (!r.ok()) return kReadError;
  }
  if (!next_line(c, line)) return kReadError;
  std::string id = text_field(line, 0, 80);
  byte_clamp(id);
  // Keeps the loop below inside the fixed array; 250 itself is allowed. The test follows the ID
  // line, so a file that ends before that line reports a read error whatever the count.
  if (numNodes > 250 || numNodes < 0) return kOutOfBounds;
  int32_t nodes[250];
  // Eight labels of 10 columns a line: 250 nodes take 32 lines, the last one holding two labels.
  ItemRead read(c, 10, 8);
  for (int64_t k = 0; k < numNodes; ++k) {
    std::string_view field;
    int64_t label;
    if (!read.next(field) || !parse_int(field, 32, label)) return kReadError;
    nodes[k] = int32_t(label);
  }
  // Matters for a count of 0, where one line must still be consumed to leave the view at the right
  // place.
  if (!read.finish()) return kReadError;

  ArrayRef a = c.builder.array(1, numNodes, ElementClass::i32, false);
  // memcpy requires valid pointers even for zero bytes, so an empty list skips the copy.
  if (numNodes > 0) std::memcpy(a.data, nodes, size_t(numNodes) * 4);
  std::vector<Value> v;
  v.push_back(number(82));
  for (int64_t x : {traceline, numNodes, colour}) v.push_back(number(double(x)));
  // Trailing blanks are dropped here, while leading ones stay, as this text is not left-adjusted.
  v.push_back(text(std::string(used_part(id))));
  v.push_back(array(a));
  fill(out, 82, names, v);
  return kStored;
}

// -------------------------------------------------------------- dataset 2400

int readDataset2400(Context& c, Dataset& out) {
  static const char* const names[14] = {
      "datasetType", "modelUID", "entityType", "entitySubtype", "versionNumber",
      "entityName",  "partNumber", "statusMask", "date",        "time",
      "itemVersionID", "itemID", "primaryParentUID", "optSwitch"};
  std::string_view line;
  int64_t head[4];
  if (!next_line(c, line)) return kReadError;
  {
    Record r(line);
    r.integer(0, 12, 32, head[0]);
    r.integer(12, 6, 16, head[1]);
    r.integer(18, 6, 16, head[2]);
    r.integer(24, 12, 32, head[3]);
    if (!r.ok()) return kReadError;
  }
  std::string entityName, partNumber;
  if (!next_line(c, line)) return kReadError;
  entityName = text_field(line, 0, 80);
  if (!next_line(c, line)) return kReadError;
  partNumber = text_field(line, 0, 80);
  int8_t mask[32];
  if (!next_line(c, line)) return kReadError;
  {
    Record r(line);
    // Reads 32 fields of two columns each, 64 columns in all. A blank pair gives 0, and one bad
    // pair makes the ok() test below fail the dataset.
    for (int k = 0; k < 32; ++k) {
      int64_t m = 0;
      r.integer(size_t(2 * k), 2, 16, m);
      mask[k] = int8_t(m);  // two columns hold -9 to 99
    }
    if (!r.ok()) return kReadError;
  }
  int64_t tail[5];
  if (!next_line(c, line)) return kReadError;
  {
    Record r(line);
    for (int k = 0; k < 5; ++k) r.integer(size_t(12 * k), 12, 32, tail[k]);
    if (!r.ok()) return kReadError;
  }
  int64_t optSwitch;
  if (!next_line(c, line)) return kReadError;
  // Twelve columns wide, but the value must fit 8 bits, so 200 is refused as a read error.
  if (!parse_int(columns(line, 0, 12), 8, optSwitch)) return kReadError;
  byte_clamp(entityName);
  byte_clamp(partNumber);

  ArrayRef a = c.builder.array(32, 1, ElementClass::i8, false);
  // Copies 32 bytes, the full size of both the mask and the array, as an element is one byte.
  std::memcpy(a.data, mask, 32);
  std::vector<Value> v;
  v.push_back(number(2400));
  for (int64_t x : head) v.push_back(number(double(x)));
  v.push_back(text(std::move(entityName)));
  v.push_back(text(std::move(partNumber)));
  v.push_back(array(a));
  for (int64_t x : tail) v.push_back(number(double(x)));
  v.push_back(number(double(optSwitch)));
  fill(out, 2400, names, v);
  return kStored;
}

// -------------------------------------------------------------- dataset 2411

int readDataset2411(Context& c, Dataset& out) {
  static const char* const names[6] = {"datasetType", "node", "exportCoordinateNumber",
                                       "displacementCoordinateNumber", "colour", "coordinate"};
  // Node after node: four integers, three coordinates.  The tables grow
  // geometrically.
  std::vector<int32_t> ints;
  std::vector<double> coords;
  ints.reserve(4 * 512);
  coords.reserve(3 * 512);
  std::string_view line;
  for (;;) {
    // The closing delimiter may be the file's unterminated last line.
    if (c.view.next(line) != Read::ok) return kReadError;
    // Tested before the line is parsed as a node. The blanks required after the -1 keep a node
    // line that merely begins with those six characters from ending the dataset.
    if (is_delimiter_field(line, 40)) break;
    // Any line other than the delimiter must be complete, since a number cut off by the end of the
    // file could still parse as a shorter one.
    if (!c.view.terminated()) return kReadError;
    const std::string_view a = columns(line, 0, 40);
    for (int k = 0; k < 4; ++k) {
      int64_t i;
      if (!parse_int(columns(a, size_t(10 * k), 10), 32, i)) return kReadError;
      ints.push_back(int32_t(i));
    }
    if (!next_line(c, line)) return kReadError;
    for (int k = 0; k < 3; ++k) {
      double x;
      // As there is a scale of 1, a coordinate written without an exponent is divided by ten: 12.5
      // reads as 1.25. An exponent, with E or D, switches that off.
      if (!parse_real(columns(line, size_t(25 * k), 25), 16, 1, x)) return kReadError;
      coords.push_back(x);
    }
  }
  const int64_t count = int64_t(ints.size() / 4);
  // A dataset whose first line is already the delimiter counts as a read error, not as an empty
  // table.
  if (count == 0) return kReadError;

  std::vector<Value> v;
  v.push_back(number(2411));
  for (int row = 0; row < 4; ++row) {
    ArrayRef a = c.builder.array(1, count, ElementClass::i32, false);
    int32_t* d = static_cast<int32_t*>(a.data);
    // Picks every fourth integer, turning the node-by-node table into one array per field: node 2
    // in row 3 comes from index 4 * 2 + 3 = 11.
    for (int64_t k = 0; k < count; ++k) d[k] = ints[size_t(4 * k + row)];
    v.push_back(array(a));
  }
  ArrayRef xyz = c.builder.array(3, count, ElementClass::f64, false);
  // Unlike the integers, the coordinates need no regrouping: the three of a node stay side by
  // side, in the order they were read.
  std::memcpy(xyz.data, coords.data(), coords.size() * sizeof(double));
  v.push_back(array(xyz));
  fill(out, 2411, names, v);
  return kStored;
}

}  // namespace sorvel::uff
