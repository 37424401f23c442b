#pragma once
// The files behind the registry functions of registry.hpp.
//
// A scope (current user, local machine) is a folder; a key is a folder below
// it, one per path component, named by the component in lower case with every
// byte outside [a-z0-9 _-] written %HH and ".key" appended; a key's values sit
// in the text file "values.txt" of its folder, one line a value:
//
//   REG_SZ "SorvelPath" "C:\\Apps\\Sorvel\x00"
//
// the type, the name and the data bytes, each string in double quotes with
// the backslash and the double quote escaped by a backslash and every other
// byte outside printable ASCII written \xHH.  Lines starting with ';' are
// comments.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sorvel::registry {

enum class Scope { current_user, local_machine };

// The folder of a scope: $SORVEL_REGISTRY_ROOT/HKEY_CURRENT_USER and
// .../HKEY_LOCAL_MACHINE when that variable is set and not empty; otherwise
// $XDG_CONFIG_HOME (else ~/.config)/sorvel/registry/HKEY_CURRENT_USER and
// /var/lib/sorvel/registry/HKEY_LOCAL_MACHINE.
std::filesystem::path scope_folder(Scope s);

// The path of the environment key of a scope, as the registry functions take it.
const char* environment_key(Scope s);

// The folder name of one key path component.
std::string key_folder_name(const std::string& component);

struct Value {
  std::string name;
  uint32_t type = 0;
  std::string data;
};

// The values file of a key folder, and its text.
std::filesystem::path values_file(const std::filesystem::path& key_folder);
std::string format_values(const std::vector<Value>& values);
// Nothing when the text is not in the format above.
std::optional<std::vector<Value>> parse_values(const std::string& text);

}  // namespace sorvel::registry
