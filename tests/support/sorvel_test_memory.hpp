#pragma once
// The address space of the test process, for tests that run under
// address-space limits.
#include <cstddef>
#include <fstream>
#include <string>

extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace sorvel_test {

// The address space of this process, in bytes; under AddressSanitizer after
// its quarantine has given back the blocks freed so far, which it keeps
// mapped where the C library's allocator would not.
inline size_t address_space() {
  if (__sanitizer_purge_allocator) __sanitizer_purge_allocator();
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return size_t(std::stoull(line.substr(7))) * 1024;
  return 0;
}

}  // namespace sorvel_test
