// Registry functions over files: see registry.hpp and registry_store.hpp.
#include "registry.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "registry_store.hpp"

namespace sorvel::registry {
namespace fs = std::filesystem;

namespace {

constexpr const char* kScopeName[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
constexpr const char* kValuesFile = "values.txt";
constexpr const char* kValuesTemp = "values.txt.new";
// Locked in place of values.txt, since that file is replaced by a rename and a lock on the old one
// would not hold back a writer that opens the new one.
constexpr const char* kLockFile = ".lock";

const char* env_text(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

fs::path home_folder() {
  if (const char* h = env_text("HOME")) return h;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? fs::path(pw->pw_dir) : fs::path("/");
}

struct TypeName {
  uint32_t type;
  const char* name;
};
// Used both ways, by format_values and parse_values; a type that is not listed is written as its
// decimal number.
constexpr TypeName kTypeNames[] = {
    {REG_NONE, "REG_NONE"},           {REG_SZ, "REG_SZ"},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ"}, {REG_BINARY, "REG_BINARY"},
    {REG_DWORD, "REG_DWORD"},         {REG_DWORD_BIG_ENDIAN, "REG_DWORD_BIG_ENDIAN"},
    {REG_LINK, "REG_LINK"},           {REG_MULTI_SZ, "REG_MULTI_SZ"},
    {REG_QWORD, "REG_QWORD"}};

// A line feed comes out as \x0A, so a value stays on one line, which parse_values relies on when
// it splits the text. The loop variable is unsigned so that a byte such as 0xE9 gives \xE9 and not
// a sign-extended number too long for hex.
void append_quoted(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += '"';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a quoted string at text[pos]; false unless it is well formed.
bool read_quoted(const std::string& text, size_t& pos, std::string& out) {
  // On success pos stands just past the closing quote, where the caller checks what follows.
  // Running out of text before that quote is a failure.
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= text.size()) return false;
    const char e = text[pos++];
    if (e == '\\' || e == '"') {
      out += e;
    } else if (e == 'x' && pos + 2 <= text.size() && hex_digit(text[pos]) >= 0 &&
               hex_digit(text[pos + 1]) >= 0) {
      out += char(hex_digit(text[pos]) * 16 + hex_digit(text[pos + 1]));
      pos += 2;
    } else {
      return false;
    }
  }
  return false;
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
    if (x != y) return false;
  }
  return true;
}

LONG write_error(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    // The files are opened with O_CREAT, so a missing name means that the key's folder itself is
    // gone.
    case ENOENT: return ERROR_KEY_DELETED;
    case ENOMEM: return ERROR_OUTOFMEMORY;
    default: return ERROR_CANTWRITE;
  }
}

// An open key: its folder and the rights it was opened with.  For a root,
// also whether its store is missing because this process may not create it.
struct Key {
  fs::path folder;
  REGSAM access;
  bool store_denied = false;
};

std::mutex g_handles_mutex;
// The handles given out and not yet closed. A handle is the address of its Key, and looking it up
// here first avoids following a pointer that is not in the set.
std::set<const Key*> g_handles;

bool root_scope(HKEY h, Scope& s) {
  if (h == HKEY_CURRENT_USER) s = Scope::current_user;
  else if (h == HKEY_LOCAL_MACHINE) s = Scope::local_machine;
  else return false;
  return true;
}

// The folder names of the components of a key path; empty components are
// skipped.
std::vector<std::string> key_folders(const std::string& path) {
  std::vector<std::string> out;
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) out.push_back(key_folder_name(path.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// Whether a key path below a scope's root names a key that Windows always
// has: the root itself, the environment key or a key on the way to it (the
// keys a new store is made with).
bool always_present(Scope s, const std::vector<std::string>& folders) {
  const std::vector<std::string> environment = key_folders(environment_key(s));
  return folders.size() <= environment.size() &&
         std::equal(folders.begin(), folders.end(), environment.begin());
}

// The answer for a store that could not be made because of error e: access
// denied where the process lacks the right, else not found.
LONG store_error(int e) {
  return write_error(e) == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
}

// Creates the store of a scope with its environment key, unless it exists or
// this process may not create it; ERROR_SUCCESS when the store is there (or
// is not ours to make), else why it could not be made.  The store appears
// whole or not at all: it is built in a temporary folder beside its place
// and renamed into it.
LONG ensure_store(Scope s) {
  const fs::path folder = scope_folder(s);
  struct stat st;
  if (stat(folder.c_str(), &st) == 0 || errno != ENOENT) return ERROR_SUCCESS;
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  if (ec) return store_error(ec.value());
  std::string tmp = (folder.parent_path() / ("." + folder.filename().string() + ".XXXXXX")).string();
  if (!mkdtemp(tmp.data())) return store_error(errno);
  // The current user's values are the user's own; the machine's are readable by all.
  chmod(tmp.c_str(), s == Scope::current_user ? 0700 : 0755);
  fs::path key = tmp;
  int e = 0;
  for (const std::string& name : key_folders(environment_key(s))) {
    key /= name;
    if (mkdir(key.c_str(), 0755) != 0) {
      e = errno;
      break;
    }
  }
  if (e == 0 && rename(tmp.c_str(), folder.c_str()) != 0) e = errno;
  if (e == 0) return ERROR_SUCCESS;
  fs::remove_all(tmp, ec);
  // Another process may have made the store meanwhile.
  return stat(folder.c_str(), &st) == 0 ? ERROR_SUCCESS : store_error(e);
}

// Creates the store of a scope (below SORVEL_REGISTRY_ROOT, both scopes'),
// and answers for the store of that scope.
LONG ensure_stores(Scope s) {
  const LONG r = ensure_store(s);
  // Below one root the store holds both scopes.
  if (env_text("SORVEL_REGISTRY_ROOT"))
    ensure_store(s == Scope::current_user ? Scope::local_machine : Scope::current_user);
  return r;
}

// The key behind a handle: an open key, or a root (whose folder serves as a
// key with the rights this process has on it).
LONG resolve(HKEY h, Key& out) {
  Scope s;
  if (root_scope(h, s)) {
    out.store_denied = ensure_stores(s) == ERROR_ACCESS_DENIED;
    out.folder = scope_folder(s);
    out.access = faccessat(AT_FDCWD, out.folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0
                     ? REGSAM(KEY_ALL_ACCESS)
                     : REGSAM(KEY_READ);
    return ERROR_SUCCESS;
  }
  const std::lock_guard<std::mutex> lock(g_handles_mutex);
  const auto* k = reinterpret_cast<const Key*>(h);
  if (!g_handles.count(k)) return ERROR_INVALID_HANDLE;
  out = *k;
  return ERROR_SUCCESS;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

LONG read_values(const fs::path& folder, std::vector<Value>& values) {
  const int fd = open(values_file(folder).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ERROR_SUCCESS;  // a key without values
    return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return ERROR_CANTREAD;
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  close(fd);
  auto parsed = parse_values(text);
  // modify then stops before writing, so a file that cannot be parsed is left as it stands and not
  // replaced by a shorter list.
  if (!parsed) return ERROR_BADDB;
  values = std::move(*parsed);
  return ERROR_SUCCESS;
}

// Writes the whole values file anew beside the old one, then renames it over
// the old one: readers and a crash see either the old file or the new.
LONG write_values(const fs::path& folder, const std::vector<Value>& values) {
  // The fixed name is enough because modify holds the key's lock; O_TRUNC discards what an
  // interrupted write may have left.
  const fs::path tmp = folder / kValuesTemp;
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return write_error(errno);
  // Flushed before the rename, or a crash could leave the new name on a file whose data never
  // reached the disk.
  const bool ok = write_all(fd, format_values(values)) && fsync(fd) == 0;
  const int e = errno;
  if (close(fd) != 0 || !ok) {
    unlink(tmp.c_str());
    return write_error(ok ? errno : e);
  }
  if (rename(tmp.c_str(), values_file(folder).c_str()) != 0) {
    const LONG r = write_error(errno);
    unlink(tmp.c_str());
    return r;
  }
  // Flushing the folder makes the rename itself last through a crash. Its result is ignored, as
  // the new file is already in place.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return ERROR_SUCCESS;
}

// Reads, changes and writes back the values of a key while holding the key's
// lock, so that writers of one key take turns and none loses another's change.
template <class Change>
LONG modify(const fs::path& folder, Change change) {
  // flock needs no write access, so read-only is enough. The lock file is left in the folder;
  // deleting it would let two writers lock different files of the same name.
  const int lock = open((folder / kLockFile).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) return write_error(errno);
  while (flock(lock, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(lock);
      return ERROR_CANTWRITE;
    }
  }
  LONG r;
  try {
    std::vector<Value> values;
    r = read_values(folder, values);
    // A change that reports an error, such as a value to delete that is not there, leaves the file
    // untouched.
    if (r == ERROR_SUCCESS) r = change(values);
    if (r == ERROR_SUCCESS) r = write_values(folder, values);
  } catch (const std::bad_alloc&) {
    r = ERROR_OUTOFMEMORY;
  }
  close(lock);  // releases the lock
  return r;
}

}  // namespace

fs::path scope_folder(Scope s) {
  const char* name = kScopeName[int(s)];
  if (const char* root = env_text("SORVEL_REGISTRY_ROOT")) return fs::path(root) / name;
  if (s == Scope::local_machine) return fs::path("/var/lib/sorvel/registry") / name;
  const char* xdg = env_text("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as it would make the store depend on the working
  // directory.
  const fs::path config = xdg && xdg[0] == '/' ? fs::path(xdg) : home_folder() / ".config";
  return config / "sorvel" / "registry" / name;
}

const char* environment_key(Scope s) {
  return s == Scope::current_user ? "Environment"
                                  : "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
}

// Folding the case makes lookups ignore it: "Session Manager" becomes "session manager.key". Dots
// and slashes are escaped, so ".." becomes "%2E%2E.key" and cannot lead to a parent folder.
std::string key_folder_name(const std::string& component) {
  std::string out;
  for (unsigned char c : component) {
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-') {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out + ".key";
}

fs::path values_file(const fs::path& key_folder) { return key_folder / kValuesFile; }

std::string format_values(const std::vector<Value>& values) {
  std::string out = "; Sorvel registry key: one value a line, <type> \"<name>\" \"<data bytes>\"\n";
  for (const Value& v : values) {
    const char* type = nullptr;
    for (const TypeName& t : kTypeNames)
      if (t.type == v.type) type = t.name;
    out += type ? std::string(type) : std::to_string(v.type);
    out += ' ';
    append_quoted(out, v.name);
    out += ' ';
    append_quoted(out, v.data);
    out += '\n';
  }
  return out;
}

// One malformed line rejects the whole text, so a caller does not go on with part of the values.
std::optional<std::vector<Value>> parse_values(const std::string& text) {
  std::vector<Value> values;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return std::nullopt;  // every line ends with a line feed
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    const std::string type = line.substr(0, blank);
    Value v;
    bool known = false;
    for (const TypeName& t : kTypeNames)
      if (type == t.name) {
        v.type = t.type;
        known = true;
      }
    if (!known) {
      // Ten digits hold the largest 32-bit number, 4294967295, and keep stoull from overflowing;
      // 9999999999 passes here and is refused by the range check below.
      if (type.empty() || type.size() > 10 ||
          type.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
      const unsigned long long n = std::stoull(type);
      if (n > 0xffffffffull) return std::nullopt;
      v.type = uint32_t(n);
    }
    size_t p = blank + 1;
    if (!read_quoted(line, p, v.name) || p >= line.size() || line[p] != ' ') return std::nullopt;
    ++p;
    if (!read_quoted(line, p, v.data) || p != line.size()) return std::nullopt;
    values.push_back(std::move(v));
  }
  return values;
}

}  // namespace sorvel::registry

using namespace sorvel::registry;

extern "C" LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                              PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (ulOptions & ~DWORD(REG_OPTION_OPEN_LINK)) return ERROR_INVALID_PARAMETER;
  try {
    Key parent;
    if (const LONG r = resolve(hKey, parent); r != ERROR_SUCCESS) return r;
    fs::path folder = parent.folder;
    const std::vector<std::string> folders = key_folders(lpSubKey ? lpSubKey : "");
    for (const std::string& name : folders) folder /= name;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
      if (errno == EACCES) return ERROR_ACCESS_DENIED;
      // A key that Windows always has, in a store this process may not
      // create: on Windows the key is there and the process lacks the right.
      Scope s;
      if (parent.store_denied && root_scope(hKey, s) && always_present(s, folders))
        return ERROR_ACCESS_DENIED;
      return ERROR_FILE_NOT_FOUND;
    }
    if (!S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
    int mode = 0;
    if (samDesired & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK)) mode |= W_OK | X_OK;
    if (samDesired & (KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY)) mode |= R_OK | X_OK;
    if (mode && faccessat(AT_FDCWD, folder.c_str(), mode, AT_EACCESS) != 0)
      return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    auto* key = new Key{folder, samDesired};
    const std::lock_guard<std::mutex> lock(g_handles_mutex);
    g_handles.insert(key);
    *phkResult = reinterpret_cast<HKEY>(key);
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

extern "C" LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                               const BYTE* lpData, DWORD cbData) {
  try {
    Key key;
    if (const LONG r = resolve(hKey, key); r != ERROR_SUCCESS) return r;
    if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (Reserved != 0) return ERROR_INVALID_PARAMETER;
    // Null data with a count of zero is accepted and stores an empty value.
    if (!lpData && cbData != 0) return ERROR_NOACCESS;
    Value value{lpValueName ? lpValueName : "", dwType,
                std::string(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0)};
    return modify(key.folder, [&](std::vector<Value>& values) {
      for (Value& v : values)
        if (same_name(v.name, value.name)) {
          // Type and data change but v.name does not, which keeps the first spelling and the
          // position in the file.
          v.type = value.type;
          v.data = std::move(value.data);
          return ERROR_SUCCESS;
        }
      values.push_back(std::move(value));
      return ERROR_SUCCESS;
    });
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

extern "C" LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  try {
    Key key;
    if (const LONG r = resolve(hKey, key); r != ERROR_SUCCESS) return r;
    if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const std::string name = lpValueName ? lpValueName : "";
    return modify(key.folder, [&](std::vector<Value>& values) {
      for (auto it = values.begin(); it != values.end(); ++it)
        if (same_name(it->name, name)) {
          // Returning at once matters, since erase invalidates the iterator the loop would
          // advance.
          values.erase(it);
          return ERROR_SUCCESS;
        }
      return ERROR_FILE_NOT_FOUND;
    });
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

extern "C" LONG RegCloseKey(HKEY hKey) {
  Scope s;
  // Root handles are constants with no Key behind them, so closing one has nothing to free.
  if (root_scope(hKey, s) || hKey == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  const std::lock_guard<std::mutex> lock(g_handles_mutex);
  const auto* k = reinterpret_cast<const Key*>(hKey);
  // Taken out of the set before the delete and under the mutex, so a second close finds no entry
  // and does not free the key twice.
  if (!g_handles.erase(k)) return ERROR_INVALID_HANDLE;
  delete k;
  return ERROR_SUCCESS;
}
