// vk_setenv's routine (its single build) against the registry stand-in: the
// status of each outcome of opening, writing, deleting and closing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "environment_value.hpp"
#include "registry.hpp"
#include "registry_store.hpp"
#include "sorvel_test_registry.hpp"

namespace fs = std::filesystem;
using sorvel::registry::Scope;
using sorvel::sse2::write_environment;

namespace {

class EnvironmentValue : public sorvel::testing::TemporaryRegistry {
 protected:
  static fs::path key(Scope s) { return sorvel::testing::environment_folder(s); }
  static std::string values_text(Scope s) {
    return sorvel::testing::read_text(sorvel::registry::values_file(key(s)));
  }
  static std::vector<sorvel::registry::Value> values(Scope s) {
    return sorvel::testing::values_of(key(s));
  }
};

// Written with exactly the text and one NUL (embedded NULs included), deleted,
// and a delete of a value that is not there.
TEST_F(EnvironmentValue, WriteAndDelete) {
  EXPECT_EQ(write_environment("X", "abc", 3, false, false), 1);
  EXPECT_EQ(write_environment("Y", "a\0b", 3, false, false), 1);
  EXPECT_EQ(write_environment("Z", "", 0, false, false), 1);
  auto v = values(Scope::current_user);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].data, std::string("abc", 4));
  EXPECT_EQ(v[0].type, uint32_t(REG_SZ));
  EXPECT_EQ(v[1].data, std::string("a\0b", 4));
  EXPECT_EQ(v[2].data, std::string(1, '\0'));
  EXPECT_EQ(write_environment("x", nullptr, 0, true, false), 1);
  EXPECT_EQ(write_environment("X", nullptr, 0, true, false), -9);
  EXPECT_EQ(values(Scope::current_user).size(), 2u);

  EXPECT_EQ(write_environment("S", "sys", 3, false, true), 1);
  v = values(Scope::local_machine);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].name, "S");
}

// Failures of the open give -(10 + the Windows error); a key whose values
// cannot be read back fails the write (-7) and the delete (-9).
TEST_F(EnvironmentValue, FailureStatuses) {
  EXPECT_EQ(write_environment("X", "abc", 3, false, false), 1);
  const std::string bad = "not a values file\n";
  std::ofstream(sorvel::registry::values_file(key(Scope::current_user))) << bad;
  EXPECT_EQ(write_environment("X", "abc", 3, false, false), -7);
  EXPECT_EQ(write_environment("X", nullptr, 0, true, false), -9);
  EXPECT_EQ(values_text(Scope::current_user), bad);

  fs::remove_all(key(Scope::current_user));
  EXPECT_EQ(write_environment("X", "abc", 3, false, false), -12);
  EXPECT_EQ(write_environment("X", nullptr, 0, true, false), -12);

  // The machine's key, for a user who may not write it.
  const int status = sorvel::testing::as_other_user([] {
    if (geteuid() != 0) chmod(key(Scope::local_machine).c_str(), 0555);
    return write_environment("S", "sys", 3, false, true) == -15 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(sorvel::registry::values_file(key(Scope::local_machine))));
}

}  // namespace
