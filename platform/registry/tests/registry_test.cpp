// The registry stand-in: Windows results of the four functions, the files
// behind them, atomic replacement under a crashing writer, and concurrent
// writers that lose nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "registry.hpp"
#include "registry_store.hpp"
#include "sorvel_test_registry.hpp"

namespace fs = std::filesystem;
using sorvel::registry::Scope;
using sorvel::registry::Value;

namespace {

using sorvel::testing::as_other_user;
using sorvel::testing::key_folder;
using sorvel::testing::read_text;
using sorvel::testing::values_of;

const char* const kSystemEnvironment =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

LONG set_text(HKEY key, const char* name, const std::string& data) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                        DWORD(data.size()));
}

HKEY open_user(REGSAM sam = KEY_SET_VALUE) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "ENVIRONMENT", 0, sam, &key), ERROR_SUCCESS);
  return key;
}

class Registry : public sorvel::testing::TemporaryRegistry {
 protected:
  fs::path user_key() const { return sorvel::testing::environment_folder(Scope::current_user); }
};

// A new store holds both environment keys; other keys do not exist; handles
// that were never opened, or were closed, are refused.
TEST_F(Registry, NewStoreHasBothEnvironmentKeys) {
  HKEY user = open_user();
  EXPECT_TRUE(fs::is_directory(user_key()));
  EXPECT_TRUE(fs::is_directory(key_folder(Scope::local_machine, kSystemEnvironment)));
  HKEY system = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSystemEnvironment, 0, KEY_SET_VALUE, &system),
            ERROR_SUCCESS);
  // Key paths are not case-sensitive; empty components are skipped.
  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                          "system\\CURRENTCONTROLSET\\control\\\\session manager\\environment\\",
                          0, KEY_SET_VALUE, &again),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);

  HKEY none = HKEY_CURRENT_USER;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Environment\\Missing", 0, KEY_SET_VALUE, &none),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_SET_VALUE, &none),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "KRVX.Sorvel.svx", 0, KEY_SET_VALUE, &none),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_SET_VALUE, nullptr),
            ERROR_INVALID_PARAMETER);

  // A subkey opened below an open key.
  ASSERT_EQ(mkdir((user_key() / sorvel::registry::key_folder_name("Sub")).c_str(), 0755), 0);
  HKEY sub = nullptr;
  EXPECT_EQ(RegOpenKeyExA(user, "SUB", 0, KEY_SET_VALUE, &sub), ERROR_SUCCESS);
  EXPECT_EQ(set_text(sub, "x", std::string("1", 2)), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);

  EXPECT_EQ(RegCloseKey(system), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(user), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(user), ERROR_INVALID_HANDLE);
  EXPECT_EQ(set_text(user, "x", "1"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegDeleteValueA(user, "x"), ERROR_INVALID_HANDLE);
  int local = 0;
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&local)), ERROR_INVALID_HANDLE);
}

// Names match in any mix of cases and keep their first spelling; deleting a
// value that is not there is error 2; a key opened without the right to set
// values refuses both changes; the reserved word must be zero.
TEST_F(Registry, SetAndDeleteAsWindowsDoes) {
  HKEY key = open_user();
  EXPECT_EQ(set_text(key, "Path", std::string("one", 4)), ERROR_SUCCESS);
  EXPECT_EQ(set_text(key, "other", std::string("x", 2)), ERROR_SUCCESS);
  EXPECT_EQ(set_text(key, "PATH", std::string("two", 4)), ERROR_SUCCESS);
  EXPECT_EQ(set_text(key, nullptr, std::string("default", 8)), ERROR_SUCCESS);
  auto v = values_of(user_key());
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].name, "Path");
  EXPECT_EQ(v[0].data, std::string("two", 4));
  EXPECT_EQ(v[0].type, uint32_t(REG_SZ));
  EXPECT_EQ(v[2].name, "");

  EXPECT_EQ(RegDeleteValueA(key, "pAtH"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "path"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(key, ""), ERROR_SUCCESS);  // the unnamed value
  v = values_of(user_key());
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].name, "other");

  const DWORD word = 7;
  EXPECT_EQ(RegSetValueExA(key, "w", 1, REG_DWORD, reinterpret_cast<const BYTE*>(&word), 4),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(key, "w", 0, REG_DWORD, nullptr, 4), ERROR_NOACCESS);
  EXPECT_EQ(RegSetValueExA(key, "w", 0, 12345, reinterpret_cast<const BYTE*>(&word), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  v = values_of(user_key());
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1].type, 12345u);
  EXPECT_EQ(v[1].data, std::string("\x07\0\0\0", 4));
  EXPECT_EQ(v[2].data, "");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  HKEY read_only = open_user(KEY_QUERY_VALUE);
  EXPECT_EQ(set_text(read_only, "other", "y"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(read_only, "other"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(read_only), ERROR_SUCCESS);
}

// Every byte of names and data survives the text file, which holds printable
// ASCII lines only.
TEST_F(Registry, EveryByteKeptInPlainText) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += char(c);
  const std::string name = "quote\" back\\slash \x7f\xe9\x01 end";
  HKEY key = open_user();
  ASSERT_EQ(set_text(key, name.c_str(), all), ERROR_SUCCESS);
  ASSERT_EQ(set_text(key, "C", "C:\\Apps\\Sorvel\\"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  const auto v = values_of(user_key());
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].name, name);
  EXPECT_EQ(v[0].data, all);
  const std::string text = read_text(sorvel::registry::values_file(user_key()));
  for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << int(c);
  EXPECT_NE(text.find("REG_SZ \"C\" \"C:\\\\Apps\\\\Sorvel\\\\\"\n"), std::string::npos) << text;

  // A file that is not in the format is reported, and left as it was.
  const std::string bad = "REG_SZ \"a\" \"unterminated\n";
  std::ofstream(sorvel::registry::values_file(user_key()), std::ios::binary) << bad;
  key = open_user();
  EXPECT_EQ(set_text(key, "x", "1"), ERROR_BADDB);
  EXPECT_EQ(RegDeleteValueA(key, "a"), ERROR_BADDB);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(read_text(sorvel::registry::values_file(user_key())), bad);
  for (const char* t : {"REG_SZ \"a\" \"b\"", "REG_XX \"a\" \"b\"\n", "REG_SZ \"a\"\"b\"\n",
                        "REG_SZ \"a\" \"\\q\"\n", "REG_SZ \"a\" \"b\" \n", "99999999999 \"a\" \"b\"\n"})
    EXPECT_FALSE(sorvel::registry::parse_values(t).has_value()) << t;
  EXPECT_TRUE(sorvel::registry::parse_values("; note\n\n4294967295 \"a\" \"\\x00\"\n").has_value());
}

// Where the process may not write, a key opens for reading but not for
// setting values (error 5).
TEST_F(Registry, NoWritingWithoutTheRight) {
  HKEY key = open_user();
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  for (const fs::path& p : fs::recursive_directory_iterator(root_)) chmod(p.c_str(), 0555);
  chmod(root_.c_str(), 0755);
  const int status = as_other_user([] {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSystemEnvironment, 0, KEY_SET_VALUE, &k) != ERROR_ACCESS_DENIED)
      return 1;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSystemEnvironment, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
      return 2;
    if (set_text(k, "x", "1") != ERROR_ACCESS_DENIED) return 3;
    RegCloseKey(k);
    return 0;
  });
  EXPECT_EQ(status, 0);
  for (const fs::path& p : fs::recursive_directory_iterator(root_)) chmod(p.c_str(), 0755);
}

// A store that the process may not create is not created, and the keys it
// would hold, which Windows always has (a scope's root, its environment key
// and the keys on the way), answer access denied as on Windows; other keys
// are not found.  Without SORVEL_REGISTRY_ROOT the machine's store is one
// that an unprivileged process may not create, while the user's store in
// the same process is made and written.
TEST_F(Registry, StoreThatMayNotBeCreated) {
  const fs::path locked = root_ / "locked", xdg = root_ / "xdg";
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(mkdir(xdg.c_str(), 0755), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(xdg.c_str(), 65534, 65534), 0);
  }
  const std::string locked_root = (locked / "registry").string();
  const std::string xdg_text = xdg.string();
  const int status = as_other_user([&] {
    setenv("SORVEL_REGISTRY_ROOT", locked_root.c_str(), 1);
    struct Case {
      HKEY root;
      const char* path;
      LONG expected;
    };
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, kSystemEnvironment, ERROR_ACCESS_DENIED},
        {HKEY_LOCAL_MACHINE, "system\\CurrentControlSet\\", ERROR_ACCESS_DENIED},
        {HKEY_LOCAL_MACHINE, "", ERROR_ACCESS_DENIED},
        {HKEY_LOCAL_MACHINE, nullptr, ERROR_ACCESS_DENIED},
        {HKEY_CURRENT_USER, "ENVIRONMENT", ERROR_ACCESS_DENIED},
        {HKEY_LOCAL_MACHINE, "SOFTWARE", ERROR_FILE_NOT_FOUND},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services", ERROR_FILE_NOT_FOUND},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\\Sub",
         ERROR_FILE_NOT_FOUND},
        {HKEY_CURRENT_USER, "Environment\\Missing", ERROR_FILE_NOT_FOUND},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
      HKEY k = HKEY_CURRENT_USER;
      if (RegOpenKeyExA(cases[i].root, cases[i].path, 0, KEY_SET_VALUE, &k) != cases[i].expected ||
          k != nullptr)
        return int(10 + i);
    }
    if (set_text(HKEY_LOCAL_MACHINE, "x", "1") != ERROR_ACCESS_DENIED) return 2;

    // The fixed folder of the machine's store, which only an administrator
    // may create (or write, once it is there).
    unsetenv("SORVEL_REGISTRY_ROOT");
    setenv("XDG_CONFIG_HOME", xdg_text.c_str(), 1);
    fs::path nearest = sorvel::registry::scope_folder(Scope::local_machine);
    while (!fs::exists(nearest)) nearest = nearest.parent_path();
    const bool administrator = faccessat(AT_FDCWD, nearest.c_str(), W_OK, AT_EACCESS) == 0;
    HKEY k = nullptr;
    if (!administrator &&
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSystemEnvironment, 0, KEY_SET_VALUE, &k) !=
            ERROR_ACCESS_DENIED)
      return 3;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS)
      return 4;
    if (set_text(k, "Own", std::string("3", 2)) != ERROR_SUCCESS || RegCloseKey(k) != ERROR_SUCCESS)
      return 5;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_empty(locked));
  const auto v = values_of(xdg / "sorvel/registry/HKEY_CURRENT_USER/environment.key");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].name, "Own");
}

// Without SORVEL_REGISTRY_ROOT the user's store lives in the configuration
// folder of the XDG base directories, else in ~/.config, readable by its
// owner alone; the machine's store has a fixed folder.
TEST_F(Registry, UserStoreInTheConfigurationFolder) {
  unsetenv("SORVEL_REGISTRY_ROOT");
  const fs::path xdg = root_ / "xdg", home = root_ / "home";
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(sorvel::registry::scope_folder(Scope::local_machine),
            fs::path("/var/lib/sorvel/registry/HKEY_LOCAL_MACHINE"));
  const fs::path in_xdg = xdg / "sorvel/registry/HKEY_CURRENT_USER";
  EXPECT_EQ(sorvel::registry::scope_folder(Scope::current_user), in_xdg);
  HKEY key = open_user();
  EXPECT_EQ(set_text(key, "A", std::string("b", 2)), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(values_of(in_xdg / "environment.key").size(), 1u);
  EXPECT_EQ(fs::status(in_xdg).permissions() & fs::perms::all, fs::perms::owner_all);

  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(sorvel::registry::scope_folder(Scope::current_user),
            home / ".config/sorvel/registry/HKEY_CURRENT_USER");
  key = open_user();
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_directory(home / ".config/sorvel/registry/HKEY_CURRENT_USER/environment.key"));
  if (old_home.empty()) unsetenv("HOME");
  else setenv("HOME", old_home.c_str(), 1);
}

// A writer killed at any moment leaves the key as it was before or after its
// last change, never in between, and the next writer goes on from there.
TEST_F(Registry, KilledWriterLeavesAWholeKey) {
  const size_t n = 20000;
  HKEY key = open_user();
  ASSERT_EQ(set_text(key, "big", std::string(n, 'a')), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  std::mt19937 rng(7);
  int torn_temp = 0;
  for (int round = 0; round < 25; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      HKEY k = nullptr;
      RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_SET_VALUE, &k);
      for (int i = 0;; ++i) {
        set_text(k, "big", std::string(n, char('b' + i % 2)));
        set_text(k, ("v" + std::to_string(i % 50)).c_str(), std::string(n / 4, 'z'));
      }
    }
    usleep(1000 + rng() % 4000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    torn_temp += fs::exists(user_key() / "values.txt.new");
    const auto v = values_of(user_key());
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].name, "big");
    EXPECT_EQ(v[0].data.size(), n);
    EXPECT_EQ(v[0].data.find_first_not_of(v[0].data[0]), std::string::npos);
    for (size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i].data, std::string(n / 4, 'z'));
  }
  key = open_user();
  EXPECT_EQ(set_text(key, "after", "1"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(values_of(user_key()).back().name, "after");
  EXPECT_FALSE(fs::exists(user_key() / "values.txt.new"));
  std::printf("writers killed while a new file was half written: %d of 25\n", torn_temp);
}

// Processes writing one key at the same time lose none of each other's values.
TEST_F(Registry, ConcurrentWritersLoseNothing) {
  const int writers = 8, each = 25;
  HKEY key = open_user();
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  std::vector<pid_t> pids;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < each; ++i) {
        HKEY k = nullptr;
        failures += RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_SET_VALUE, &k) != 0;
        const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        failures += set_text(k, name.c_str(), name) != 0;
        failures += set_text(k, "shared", name) != 0;
        if (i == 4) failures += RegDeleteValueA(k, ("w" + std::to_string(w) + "_0").c_str()) != 0;
        failures += RegCloseKey(k) != 0;
      }
      _exit(failures);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto v = values_of(user_key());
  std::set<std::string> names;
  for (const Value& x : v) names.insert(x.name);
  EXPECT_EQ(v.size(), names.size()) << "a name stored twice";
  for (int w = 0; w < writers; ++w)
    for (int i = 1; i < each; ++i) EXPECT_TRUE(names.count("w" + std::to_string(w) + "_" + std::to_string(i)));
  EXPECT_EQ(names.count("w0_0"), 0u);
  EXPECT_EQ(v.size(), size_t(writers * (each - 1) + 1));
}

}  // namespace
