// The record loop over a file's datasets and the status messages.
#include "uff_reader.hpp"

#include <cmath>
#include <new>

#include "uff_fields.hpp"

namespace sorvel::uff {

// Truncation lets a fractional status pick a row: -9.7 becomes -9 and reads "Error while reading
// file."
const char* message(double status) {
  static const char* const messages[13] = {
      "Unknown error.",                           // 0
      "Empty filepath input.",                    // -1
      "Could not read filepath.",                 // -2
      "File does not exist.",                     // -3
      "Too few inputs.",                          // -4
      "Input is not of type char.",               // -5
      "Filepath is ill-formed.",                  // -6
      "2 output arguments are needed.",           // -7
      "Read error: check IOSTAT code.",           // -8 (no row of its own)
      "Error while reading file.",                // -9
      "Error when switching to 58b",              // -10
      "Some values are outside allowed bounds.",  // -11
      "Arithmetic overflow.",                     // -12
  };
  const double t = std::trunc(status);
  // The test is written as a negation so that NaN, which fails both comparisons, gets the general
  // text instead of indexing the table; positive numbers, the error codes of a failed open, get it
  // too.
  if (!(t <= 0 && t >= -12)) return "Read error: check IOSTAT code.";
  return messages[int(-t)];
}

namespace {

// A line too short for a field leaves that field blank, which parse_int reads as 0. The first
// field that fails ends the chain, so the ones after it keep their defaults.
bool parse_header(std::string_view line, Header& h) {
  h.marker = line.size() > 6 ? line[6] : ' ';
  return parse_int(columns(line, 0, 6), 32, h.type) &&
         parse_int(columns(line, 7, 6), 8, h.byte_order) &&
         parse_int(columns(line, 13, 6), 8, h.floating_point) &&
         parse_int(columns(line, 19, 12), 32, h.lines) &&
         parse_int(columns(line, 31, 12), 64, h.bytes);
}

// The record loop of read_source.
int read_records(Source& source, const Options& options, Builder& builder) {
  TextView view(source, options.window);
  Context c{view, builder, options.header_only};
  std::string_view line;
  // The first line must be a delimiter.
  switch (view.next(line)) {
    case Read::end: return kNothingStored;
    case Read::error: return kReadError;
    case Read::ok: break;
  }
  int64_t first;
  if (!parse_int(columns(line, 0, 6), 32, first)) return kReadError;
  if (first != -1) return kIllFormed;

  int status = kNothingStored;
  for (;;) {
    switch (view.next(line)) {
      case Read::end: return status;
      case Read::error: return kReadError;
      case Read::ok: break;
    }
    Header h;
    if (!parse_header(line, h)) return kReadError;
    Dataset d;
    int s;
    switch (h.type) {
      case 58: s = readDataset58(c, h, d); break;
      case 82: s = readDataset82(c, d); break;
      case 151: s = readDataset151(c, d); break;
      case 164: s = readDataset164(c, d); break;
      case 1806: s = readDataset1806(c, d); break;
      case 2400: s = readDataset2400(c, d); break;
      case 2411: s = readDataset2411(c, d); break;
      case -1: continue;  // a delimiter where a header line was expected
      default:
        // Skipped to the next line that starts with the delimiter.
        for (;;) {
          switch (view.next(line)) {
            case Read::end: return status;
            case Read::error: return kReadError;
            case Read::ok: break;
          }
          if (starts_with_delimiter(line)) break;
        }
        continue;
    }
    if (s != kStored) return s;
    status = kStored;
    builder.store(d);
  }
}

}  // namespace

int read_source(Source& source, const Options& options, Builder& builder) {
  // Memory the values of a dataset need and cannot have ends the reading as
  // a read error, with the datasets stored before it kept: the kernel answers
  // with its status, never with a host error.
  try {
    return read_records(source, options, builder);
  } catch (const std::bad_alloc&) {
    return kReadError;
  }
}

int read_file(const char* path, const Options& options, Builder& builder) {
  if (!file_exists(path)) return kNoSuchFile;
  FileSource file;
  // Error number 1 equals kStored, so passing it on would report success; it becomes kOverflow.
  if (const int e = file.open(path)) return e == 1 ? kOverflow : e;
  return read_source(file, options, builder);
}

}  // namespace sorvel::uff
