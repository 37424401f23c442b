// libFuzzer harness over the reading core: every input is read in full and
// in header-only mode, through line windows of several sizes.  Besides what
// AddressSanitizer and UndefinedBehaviorSanitizer catch, the status must be
// one the reader defines, agree with what was stored, and every stored
// dataset must be whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "uff_test_support.hpp"

namespace {

using namespace sorvel::uff;

void check(bool ok) {
  if (!ok) std::abort();
}

size_t expected_fields(int32_t type) {
  switch (type) {
    case 58: return 49;
    case 151: return 14;
    case 164: return 9;
    case 1806: return 16;
    case 82: return 6;
    case 2400: return 14;
    case 2411: return 6;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int header_only = 0; header_only < 2; ++header_only) {
    MemorySource src(data, size);
    uff_test::MemoryBuilder b;
    Options o;
    o.header_only = header_only != 0;
    o.window = 512 + (size % 5) * 131;
    const int s = read_source(src, o, b);
    check(s == kStored || s == kNothingStored || s == kIllFormed || s == kReadError ||
          s == kSwitchError || s == kOutOfBounds);
    if (s == kStored) check(!b.datasets.empty());
    if (s == kNothingStored) check(b.datasets.empty());
    for (const Dataset& d : b.datasets) {
      check(d.fields.size() == expected_fields(d.type));
      for (const Field& f : d.fields) {
        check(f.name != nullptr && std::strlen(f.name) <= 32);
        if (f.value.kind == Value::Kind::array) {
          const ArrayRef& a = f.value.array;
          check(a.rows >= 0 && a.cols >= 0 && a.data != nullptr);
        }
      }
    }
  }
  return 0;
}
