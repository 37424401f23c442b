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

// Whether the process can have a block of this many bytes now, with the
// room the allocator takes beside it (room_needed): a fresh mapping of that
// size, as the C library's allocator makes for a large block, made and given
// back at once, never touched.  It never ends the process, under
// AddressSanitizer neither; there the blocks the sanitizer's quarantine
// holds are given back first when the room is short.
bool has_room(size_t bytes);

// The room has_room asks for, for a block of this many bytes: the bytes
// themselves; under AddressSanitizer also the capacity of its quarantine,
// which keeps the blocks freed meanwhile mapped, and a quarter of the bytes
// for its bookkeeping.
size_t room_needed(size_t bytes);

// One heap of the arena glibc's allocator gives a thread, 64 MiB
// (HEAP_MAX_SIZE: twice the largest mmap threshold, 4 MiB per byte of a
// long); an arena grows by heaps of this size.
inline constexpr size_t kArenaHeap = size_t(2) * 4 * (size_t(1) << 20) * sizeof(long);

// The address space a thread the process starts may take: its stack (the
// process's default for new threads, guard page included), and the first
// heap of the arena glibc's allocator makes for a thread's first
// allocation, mapped at twice its size while it is aligned.  A thread that
// cannot have its stack is never started, and neither FFTW nor the OpenMP
// runtime goes on without one: FFTW waits for it for ever, the runtime ends
// the process.
size_t thread_room();

}  // namespace sorvel
