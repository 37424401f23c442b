#pragma once
// Work memory of one call: n elements on the heap, aligned to 64 bytes,
// obtained by the gateway before the routine runs and released when the
// gateway returns.  The elements are not initialised.  Failing to obtain the
// memory throws OutOfMemory, which the entry shim reports as the kernel's
// out_of_memory error before anything has been written.
#include <cstddef>
#include <cstdint>
#include <new>

#include "sorvel/memory.hpp"

namespace sorvel {

template <class T>
class WorkArray {
 public:
  static constexpr std::align_val_t kAlign{64};

  explicit WorkArray(int64_t n) {
    if (n <= 0) return;
    const size_t bytes = checked_bytes(bytes_of({uint64_t(n), sizeof(T)}), kWorkMemory);
    data_ = static_cast<T*>(::operator new(bytes, kAlign, std::nothrow));
    if (!data_) throw OutOfMemory(bytes, kWorkMemory);
  }
  ~WorkArray() {
    if (data_) ::operator delete(data_, kAlign);
  }
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;

  // Null when n < 1.
  T* data() const { return data_; }

 private:
  T* data_ = nullptr;
};

}  // namespace sorvel
