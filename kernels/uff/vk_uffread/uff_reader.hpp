#pragma once
// The reading core of vk_uffread: the record loop over a .unv file's
// datasets, the dataset readers and the status numbers.  Nothing here
// touches the host: values go out through a Builder, which the gateway
// implements with host arrays and the tests and the fuzzer with memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "uff_source.hpp"

namespace sorvel::uff {

// Status numbers (a positive number is the system's error code of a failed open).
enum Status : int {
  kStored = 1,
  kNothingStored = 0,
  kEmptyPath = -1,
  kPathUnreadable = -2,
  kNoSuchFile = -3,
  kTooFewInputs = -4,
  kNotChar = -5,
  kIllFormed = -6,
  kOutputCount = -7,
  kReadError = -9,
  kSwitchError = -10,
  kOutOfBounds = -11,
  kOverflow = -12,
};

// The message of a status number (truncated toward zero).
const char* message(double status);

enum class ElementClass { f64, f32, i32, i8 };

// A numeric array created by the builder: its data (zero-filled, complex
// values as interleaved real and imaginary parts) and the builder's handle.
struct ArrayRef {
  void* data = nullptr;
  void* handle = nullptr;
  int64_t rows = 0, cols = 0;
  ElementClass cls = ElementClass::f64;
  bool complex = false;
};

struct Value {
  enum class Kind { number, text, array };
  Kind kind = Kind::number;
  double number = 0;  // a double scalar
  std::string text;   // a char row of exactly these bytes
  ArrayRef array;
};

struct Field {
  const char* name;
  Value value;
};

// One dataset read in full: its fields in structure order.
struct Dataset {
  int32_t type = 0;
  std::vector<Field> fields;
};

class Builder {
 public:
  virtual ~Builder() = default;
  // A new rows x cols array, zero-filled unless `zero` is false (the reader
  // then writes every element before the array is used).
  virtual ArrayRef array(int64_t rows, int64_t cols, ElementClass cls, bool complex,
                         bool zero = true) = 0;
  // One complete dataset, in file order.
  virtual void store(Dataset& dataset) = 0;
};

struct Options {
  bool header_only = false;
  size_t window = size_t(1) << 20;  // bytes of the file the line view holds
};

// Reads every dataset of the source; returns the status.  Memory the builder
// or the reading cannot have (std::bad_alloc) gives kReadError.
int read_source(Source& source, const Options& options, Builder& builder);
// The same for a file: kNoSuchFile when it does not exist, kOverflow or the
// system's error code when it cannot be opened.
int read_file(const char* path, const Options& options, Builder& builder);

// The dataset header line's fields.
struct Header {
  int64_t type = 0;
  char marker = ' ';
  int64_t byte_order = 0, floating_point = 0, lines = 0, bytes = 0;
};

// What a dataset reader works with.
struct Context {
  TextView& view;
  Builder& builder;
  bool header_only;
};

// Dataset readers: the view stands at the line after the header line.  Each
// returns kStored with `out` filled, or a failure status (the end of the file
// inside a dataset is kReadError) with `out` left incomplete.
int readDataset58(Context& c, const Header& h, Dataset& out);
int readDataset151(Context& c, Dataset& out);
int readDataset164(Context& c, Dataset& out);
int readDataset1806(Context& c, Dataset& out);
int readDataset82(Context& c, Dataset& out);
int readDataset2400(Context& c, Dataset& out);
int readDataset2411(Context& c, Dataset& out);

}  // namespace sorvel::uff
