#pragma once
// Tests over the registry stand-in: a fresh store in a temporary folder for
// every test, the values behind a key, and a child process run as another
// user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "registry_store.hpp"

namespace sorvel::testing {

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The folder of key `path` (backslash-separated) of a scope.
inline std::filesystem::path key_folder(registry::Scope s, const std::string& path) {
  std::filesystem::path f = registry::scope_folder(s);
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    f /= registry::key_folder_name(path.substr(start, end - start));
    start = end + 1;
  }
  return f;
}

inline std::filesystem::path environment_folder(registry::Scope s) {
  return key_folder(s, registry::environment_key(s));
}

// The values of a key folder, in file order (a file that does not parse fails).
inline std::vector<registry::Value> values_of(const std::filesystem::path& key) {
  const auto v = registry::parse_values(read_text(registry::values_file(key)));
  EXPECT_TRUE(v.has_value()) << "values file of " << key << " does not parse";
  return v.value_or(std::vector<registry::Value>{});
}

// Runs f() in a child process, as user nobody when this test runs as root,
// and returns its exit status (f's result).
template <class F>
int as_other_user(F f) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 &&
        (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(100);
    _exit(f());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Every test gets a store of its own under SORVEL_REGISTRY_ROOT.
class TemporaryRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/sorvel_registry_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    chmod(root_.c_str(), 0755);
    setenv("SORVEL_REGISTRY_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SORVEL_REGISTRY_ROOT");
    if (root_.empty()) return;
    // Unless the tests run as root, a folder a test left read-only could not
    // be emptied: the owner gets every right back first.
    namespace fs = std::filesystem;
    std::error_code ec, ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
      if (fs::is_directory(it->symlink_status(ignored)))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ec);
  }
  std::filesystem::path root_;
};

}  // namespace sorvel::testing
