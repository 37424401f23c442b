/*
 * Sets or deletes one registry value in a single pass of open, change and close, where the first
 * failure fixes the status returned.
 */
#include "environment_value.hpp"

#include <string>

#include "registry.hpp"
#include "sorvel/build.hpp"

namespace sorvel::SORVEL_NS {

double write_environment(const char* name, const char* text, size_t length, bool remove,
                         bool system_scope) {
  HKEY root = HKEY_CURRENT_USER;
  const char* path = "ENVIRONMENT";
  if (system_scope) {
    root = HKEY_LOCAL_MACHINE;
    path = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
  }
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(root, path, 0, KEY_SET_VALUE, &key);
  // Windows error 2, a key not found, gives -12; no key is open yet, so none is closed.
  if (opened != ERROR_SUCCESS) return -(10.0 + double(opened));

  double status = 1;
  if (!remove) {
    // The text and its terminating NUL, nothing more.
    const std::string data = std::string(text, length) + '\0';
    if (RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       DWORD(data.size())) != ERROR_SUCCESS)
      status = -7;
  } else if (RegDeleteValueA(key, name) != ERROR_SUCCESS) {
    status = -9;
  }
  // The key is closed after a failed change too, but -8 replaces only a 1, so an earlier -7 or -9
  // survives.
  if (RegCloseKey(key) != ERROR_SUCCESS && status == 1) status = -8;
  return status;
}

}  // namespace sorvel::SORVEL_NS
