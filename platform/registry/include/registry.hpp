#pragma once
// The registry functions of the host's platform, for a process that runs on
// a machine without a registry.
//
// Same names, signatures, access rights, value types and error codes as the
// "A" (ANSI) functions of Windows: code written against these runs unchanged
// there.  Keys and values live in files of our own (see README.md beside this
// header); every change of a key replaces its file atomically, and writers of
// one key take turns under a file lock.
#include <cstdint>

extern "C" {

using LONG = int32_t;
using DWORD = uint32_t;
using BYTE = unsigned char;
using REGSAM = DWORD;
using LPCSTR = const char*;
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;

// Root keys.  Only the two scopes below hold keys here; another root is an
// invalid handle.
#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)(LONG)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)(LONG)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)(LONG)0x80000002)

// Access rights.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_OPEN_LINK 0x0008

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// Error codes.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_NOACCESS 998L
#define ERROR_BADDB 1009L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L

// Opens the existing key `lpSubKey` (backslash-separated, not case-sensitive;
// null or empty opens `hKey` itself) below `hKey`, a root or an open key.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   PHKEY phkResult);
// Stores cbData bytes from lpData as the value `lpValueName` (null: the key's
// unnamed value) of type dwType; the bytes are kept exactly.  A value of the
// same name in any mix of cases is replaced, keeping its first spelling.
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData);
// Removes the value `lpValueName`; ERROR_FILE_NOT_FOUND when there is none.
LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
// Releases a key opened by RegOpenKeyExA.
LONG RegCloseKey(HKEY hKey);

}  // extern "C"
