#include "sorvel/memory.hpp"

namespace sorvel {

OutOfMemory::OutOfMemory(ByteCount bytes, const char* what) {
  // Decimal digits of the count, least significant first.
  char digits[40];
  int n = 0;
  do {
    digits[n++] = char('0' + int(bytes % 10));
    bytes /= 10;
  } while (bytes != 0);
  char* p = message_;
  char* const end = message_ + sizeof message_ - 1;
  auto put = [&](const char* s) {
    while (*s && p < end) *p++ = *s++;
  };
  put("failed to allocate ");
  while (n > 0 && p < end) *p++ = digits[--n];
  put(" bytes for ");
  put(what);
  *p = '\0';
}

}  // namespace sorvel
