#pragma once
// Memory a call could not have: the error every allocation of the frame
// throws, output arrays for the host and work memory alike, naming the bytes
// it asked for.  The entry shim reports it as the kernel's out_of_memory
// error; the kernels that answer with a status number catch it instead.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

namespace sorvel {

// A byte count that may exceed what size_t holds: extents of up to 2^63
// each, times the bytes of an element.
using ByteCount = unsigned __int128;

// The product of the factors; the largest count where it would not fit.
inline ByteCount bytes_of(std::initializer_list<uint64_t> factors) {
  ByteCount p = 1;
  for (const uint64_t f : factors)
    if (__builtin_mul_overflow(p, ByteCount(f), &p)) return ~ByteCount(0);
  return p;
}

// What OutOfMemory names.
inline constexpr const char* kOutputArray = "an output array";
inline constexpr const char* kWorkMemory = "work memory";

class OutOfMemory : public std::bad_alloc {
 public:
  // `what` names the memory: "an output array", "work memory".
  OutOfMemory(ByteCount bytes, const char* what);
  // "failed to allocate <bytes> bytes for <what>"; built without allocating.
  const char* what() const noexcept override { return message_; }

 private:
  char message_[128];
};

// The bytes as a size_t, or OutOfMemory when no allocation could hold them
// (more than half the address space: the host's own size arithmetic would
// wrap).
inline size_t checked_bytes(ByteCount bytes, const char* what) {
  if (bytes > ByteCount(SIZE_MAX / 2)) throw OutOfMemory(bytes, what);
  return size_t(bytes);
}

}  // namespace sorvel
