// Test helper: takes every access right to a registry key away from
// everyone (deny), or gives them back (allow), through the key's DACL.
//
// usage: key_access.exe deny|allow HKCU|HKLM <key path>
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const bool deny = std::strcmp(argv[1], "deny") == 0;
  const HKEY root = std::strcmp(argv[2], "HKCU") == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  HKEY key;
  // The owner may always change the DACL, even one that grants nothing.
  if (RegOpenKeyExA(root, argv[3], 0, WRITE_DAC, &key) != ERROR_SUCCESS) return 3;
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  ACL empty;
  InitializeAcl(&empty, sizeof empty, ACL_REVISION);
  // An empty DACL grants nothing; no DACL at all grants everything.
  SetSecurityDescriptorDacl(&sd, TRUE, deny ? &empty : nullptr, FALSE);
  const LONG r = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? 0 : 4;
}
