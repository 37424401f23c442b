#include "sorvel/memory.hpp"

#include <pthread.h>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define SORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVEL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef SORVEL_ADDRESS_SANITIZER
#include <cstdlib>
#include <cstring>

// AddressSanitizer's runtime: empties its quarantine, giving the blocks in
// it back to the allocator and the system.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace sorvel {
namespace {

constexpr size_t kMiB = size_t(1) << 20;

// Whether the system maps a fresh block of this many bytes into the process:
// the private anonymous read-write mapping the C library's allocator makes
// for a large block, unmapped at once and never touched.  The same limits
// refuse it as refuse that block: the address-space limit (ulimit -v) and
// the kernel's overcommit accounting.  The allocator itself is not asked:
// AddressSanitizer's ends the process when it cannot have a block (unless
// told to answer null), and its quarantine would keep the probe's block
// mapped after the free.
bool can_map(size_t bytes) {
  void* const p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  munmap(p, bytes);
  return true;
}

#ifdef SORVEL_ADDRESS_SANITIZER
// The most AddressSanitizer's quarantine holds: quarantine_size_mb as
// ASAN_OPTIONS last sets it, else the runtime's default of 256 MB.
size_t quarantine_bytes() {
  static const size_t bytes = [] {
    long mb = -1;
    constexpr char key[] = "quarantine_size_mb=";
    constexpr size_t key_length = sizeof key - 1;
    if (const char* p = std::getenv("ASAN_OPTIONS"))
      while (*p) {
        const size_t n = std::strcspn(p, ": ,\t\n");
        if (n > key_length && std::strncmp(p, key, key_length) == 0)
          mb = std::strtol(p + key_length, nullptr, 10);
        p += n;
        if (*p) ++p;
      }
    return mb < 0 ? 256 * kMiB : size_t(mb) * kMiB;
  }();
  return bytes;
}
#endif

}  // namespace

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

size_t room_needed(size_t bytes) {
#ifdef SORVEL_ADDRESS_SANITIZER
  // What AddressSanitizer takes beside the blocks themselves: the blocks
  // freed while the work runs stay mapped in its quarantine, up to its
  // capacity, and its own bookkeeping (redzones, allocator regions and
  // caches) takes some more.  Measured here on transforms of 2^20 to 2 x
  // 9999991 points, the least room they completed with grew by up to 30 MB
  // (a quarter of the need, at 4000037 points) with the quarantine off, and
  // by up to 264 MB more with it at 256 MB; a bound is never below the need.
  size_t room = 0;
  if (__builtin_add_overflow(bytes, quarantine_bytes() + bytes / 4, &room)) return SIZE_MAX;
  return room;
#else
  return bytes;
#endif
}

bool has_room(size_t bytes) {
  if (bytes == 0) return true;
  const size_t room = room_needed(bytes);
  if (can_map(room)) return true;
#ifdef SORVEL_ADDRESS_SANITIZER
  // The quarantine keeps freed blocks mapped where the C library's allocator
  // would have unmapped them or used them again, so the room of a destroyed
  // plan or a freed work array stays taken.  Only when the process is short
  // of room is the quarantine emptied, and freed memory counts as it does
  // without the sanitizer; an access to a freed block is still reported
  // until its memory is handed out again.
  __sanitizer_purge_allocator();
  return can_map(room);
#else
  return false;
#endif
}

size_t thread_room() {
  static const size_t bytes = [] {
    size_t stack = 8 * kMiB, guard = 4096;
    pthread_attr_t a;
    if (pthread_getattr_default_np(&a) == 0) {
      pthread_attr_getstacksize(&a, &stack);
      pthread_attr_getguardsize(&a, &guard);
      pthread_attr_destroy(&a);
    }
    return stack + guard + 2 * kArenaHeap;
  }();
  return bytes;
}

}  // namespace sorvel
