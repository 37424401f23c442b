// SorvelUninstaller: removes an installation after the user confirms: the
// uninstall entry and the environment values in the registry, the file
// association, the user-data folder (moved aside), and then hands over to
// the installation's helper script.
#include <windows.h>

#include <initializer_list>
#include <string>

#include "console.hpp"

namespace {

using namespace sorvel::console;

constexpr size_t kPathChars = 255;

const char* const kUserValues[] = {"SorvelPath",     "SorvelUserPath",    "SorvelTemplatePath",
                                   "MCR_CACHE_ROOT", "monitorCount",      "userSorvelData",
                                   "Sorvel_GUIscaling", "userSorvelData2", "SorvelPropertiesDefined",
                                   "sysNT"};
const char* const kSystemValues[] = {"SorvelPropertiesDefined", "MCR_CACHE_ROOT", "SorvelPath"};
const char* const kSystemEnvironment =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// The file association goes through PowerShell; the text is fixed.
const char* const kRemoveAssociation =
    "powershell.exe \"& Remove-Item -Path Registry::HKEY_CLASSES_ROOT\\KRVX.Sorvel.svx -recurse "
    "-force\"";

// Opens a key for setting values and deletes the named values (those that
// do not exist are passed over); false when the key did not open.
template <size_t N>
bool delete_values(HKEY root, const char* path, const char* const (&names)[N]) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  for (const char* name : names) RegDeleteValueA(key, name);
  RegCloseKey(key);
  return true;
}

bool yes(char answer) { return answer == 'y' || answer == 'Y' || answer == ' '; }

bool exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The command interpreter could not be started: the one end that is not ours.
[[noreturn]] void interpreter_failed() {
  line_err("The command interpreter could not be started (COMSPEC); uninstallation stopped.");
  ExitProcess(1);
}

void pause_or_fail(const char* prompt) {
  if (!pause(prompt)) interpreter_failed();
}

// The end on a failure: the lines, then the pause prompt.
int stop(std::initializer_list<const char*> lines) {
  for (const char* l : lines) line(l);
  pause_or_fail(" Press return to exit");
  return 0;
}

// The abort block of a missing part of the installation.
int abort_with(const char* first, const char* second) {
  return stop({"", first, second, "Aborting", ""});
}

// Runs a command line through the command interpreter named by COMSPEC, in
// this console, hidden, without waiting.
void run_command(const std::string& command) {
  const std::string interpreter = environment("COMSPEC");
  Start how;
  how.set_show = true;
  how.show = SW_HIDE;
  if (interpreter.empty() ||
      !start_process(interpreter, quote_argument(interpreter) + " /S /C \"" + command + "\"", how))
    interpreter_failed();
}

// Renames the folder `folder` (no final backslash) in place to its name
// followed by ".backup"; fails when that name exists.  The path is never
// handed to a command interpreter.
bool move_aside(const std::string& folder) {
  const size_t slash = folder.find_last_of('\\');
  const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  // A drive ("C:") or a relative step has no name of its own to rename.
  if (name.empty() || name == "." || name == ".." || name.back() == ':') return false;
  return MoveFileA(folder.c_str(), (folder + ".backup").c_str()) != 0;
}

// Starts the installation's helper script with the installer's uninstaller,
// through PowerShell by its path in the system folder: minimised, in a
// console of its own, working folder C:\, not waited for.
void start_helper(const std::string& script, const std::string& uninstaller) {
  char windows[MAX_PATH];
  const UINT n = GetSystemWindowsDirectoryA(windows, MAX_PATH);
  const std::string powershell = (n > 0 && n < MAX_PATH ? std::string(windows, n) : "C:\\Windows") +
                                 "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
  Start how;
  how.inherit_handles = false;
  how.creation_flags = CREATE_NEW_CONSOLE;
  how.set_show = true;
  how.show = SW_SHOWMINNOACTIVE;
  how.folder = "C:\\";
  if (!start_process(powershell,
                     quote_argument(powershell) + " -File " + quote_argument(script) + " " +
                         quote_argument(uninstaller),
                     how)) {
    line_err("PowerShell could not be started: " + powershell);
    ExitProcess(1);
  }
}

}  // namespace

int main() {
  start();
  line("");
  line("");
  line("");
  logo();
  line("");
  line("");
  line("Do you want to uninstall Sorvel? y/n:");
  char answer = 0;
  const bool answered = read_answer(answer);
  line("");
  if (!answered || !yes(answer)) return 0;

  // The installation folder and what must be inside and beside it.
  const std::string installation = trim(cut(environment("sorvelPath"), kPathChars));
  if (installation.size() < 2 || installation.find('"') != std::string::npos ||
      !exists(installation)) {
    return stop({"Can't determine the Sorvel installation path.", "Please contact your support",
                 "Aborting", ""});
  }
  const std::string D =
      cut(installation.back() == '\\' ? installation : installation + "\\", kPathChars);
  // The parent: D up to its last backslash among all but its last three characters.
  std::string P;
  if (D.size() > 3) {
    const size_t last = D.find_last_of('\\', D.size() - 4);
    if (last != std::string::npos) P = D.substr(0, last + 1);
  }
  std::string U = cut(P + "uninstall\\bin\\win64\\Uninstall_Application.exe", kPathChars);
  if (!exists(U)) U = cut(P + "uninstall\\bin\\win64\\uninstall.exe", kPathChars);
  if (!exists(U))
    return abort_with("Cannot find uninstall script",
                      "Contact your Sorvel support. Ref. code: 132L-SU");
  const std::string helper = cut(D + "var\\uninstall_helper.ps1", kPathChars);
  if (!exists(helper))
    return abort_with("Cannot find uninstall_helper.ps1",
                      "Contact your Sorvel support. Ref. code: 293L-SU");
  if (!exists(cut(D + "var\\uninstall_run.ps1", kPathChars)))
    return abort_with("Cannot find uninstall_run.ps1.",
                      "Contact your Sorvel support. Ref. code: 307L-SU");

  // The uninstall entry.
  HKEY key = nullptr;
  bool removed = RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                               "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                               KEY_SET_VALUE, &key) == ERROR_SUCCESS;
  if (removed) {
    removed = RegDeleteKeyA(key, "Sorvel") == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  if (!removed) {
    line("");
    line("Could not remove Sorvel from registry, please remove manually");
    line("Ref. code: 198L-SU");
    line("Contact your support IF needed.");
    pause_or_fail(" Press return to continue");
  }

  // The environment values, the user's first.
  if (!delete_values(HKEY_CURRENT_USER, "ENVIRONMENT", kUserValues))
    return stop({"Uninstaller can't edit user registry, please contact your support", "Aborting",
                 ""});
  if (!delete_values(HKEY_LOCAL_MACHINE, kSystemEnvironment, kSystemValues))
    return stop({"Uninstaller can't edit system registry", "Please contact your Sorvel support.",
                 ""});

  line("");
  run_command(kRemoveAssociation);

  // The user-data folder, moved aside on request.
  const std::string user_path = trim(cut(environment("sorvelUserPath"), kPathChars));
  if (user_path.empty()) {
    line("Sorvel user path not defined, skipping.");
    line("");
  } else {
    const std::string F = cut(user_path.back() == '\\' ? user_path : user_path + "\\", kPathChars);
    if (user_path.size() == 1 || F.find('"') != std::string::npos || !exists(F)) {
      line("Can't find Sorvel user path, skipping.");
      line("");
    } else {
      line(F);
      line("Sorvel \"userData\" will be moved to \"userData.backup\", proceed? y/n:");
      if (!read_answer(answer) || !yes(answer)) {
        line("");
        line("Skipping.");
        line("");
      } else {
        const std::string folder = F.substr(0, F.size() - 1);
        line("");
        line(F + " -> " + folder + ".backup\\");
        line("");
        if (move_aside(folder)) {
          line("Success");
        } else {
          line("");
          line("Failed to move Sorvel \"userData\" to \"userData.backup.");
          line("Please do it manually.");
          line("");
          Sleep(3000);
        }
      }
    }
  }

  line("");
  line("Please restart computer after uninstallation to avoid MCR conflicts.");
  line("");
  pause_or_fail(" Press return to continue with uninstallation.");
  line("");
  line("Running uninstall script");
  line("Please wait...");
  Sleep(2000);
  start_helper(helper, U);
  return 0;
}
