#include "sorvel/memory.hpp"

#include <pthread.h>

#include <cstdlib>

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

bool has_room(size_t bytes) {
  void* p = std::malloc(bytes);
  // Only whether the process can have the block counts: the compiler must
  // not leave the request out.
  asm volatile("" : : "r"(p) : "memory");
  std::free(p);
  return p != nullptr;
}

size_t thread_room() {
  static const size_t bytes = [] {
    constexpr size_t MiB = size_t(1) << 20;
    size_t stack = 8 * MiB, guard = 4096;
    pthread_attr_t a;
    if (pthread_getattr_default_np(&a) == 0) {
      pthread_attr_getstacksize(&a, &stack);
      pthread_attr_getguardsize(&a, &guard);
      pthread_attr_destroy(&a);
    }
    constexpr size_t arena = 2 * 4 * MiB * sizeof(long);
    return stack + guard + 2 * arena;
  }();
  return bytes;
}

}  // namespace sorvel
