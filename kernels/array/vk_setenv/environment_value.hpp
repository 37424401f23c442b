#pragma once
// vk_setenv: one environment value of the registry written or deleted.
#include <cstddef>

// The kernel has a single build.
namespace sorvel::sse2 {

// Opens the environment key of the user scope (or, with system_scope, of the
// machine) for setting values, writes `text` (length bytes, followed by one
// NUL) as the REG_SZ value `name`, or deletes that value when `remove` is set,
// and closes the key.  Returns the status number: 1 on success; -7 when the
// write failed, -9 when the delete failed (also for a value that does not
// exist), -8 when only the close failed, -(10 + e) when the open failed with
// Windows error e.
double write_environment(const char* name, const char* text, size_t length, bool remove,
                         bool system_scope);

}  // namespace sorvel::sse2
