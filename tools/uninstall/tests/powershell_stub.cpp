// Stands in for PowerShell in the uninstaller's tests: records how it was
// started (command line, argument vector, working folder, show flag) in a
// file of its own inside the folder that SORVEL_STUB_LOG names.
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
  char folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("SORVEL_STUB_LOG", folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  std::string record = std::string("cmdline=") + GetCommandLineA() + "\n";
  for (int i = 1; i < argc; ++i) record += std::string("arg=") + argv[i] + "\n";
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, cwd);
  record += std::string("cwd=") + cwd + "\n";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  GetStartupInfoA(&si);
  record += "show=" + ((si.dwFlags & STARTF_USESHOWWINDOW) ? std::to_string(si.wShowWindow) : "-") + "\n";
  // Written whole under a temporary name, then renamed, so a reader never
  // sees half a record.
  const std::string base = std::string(folder) + "\\" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(GetTickCount64());
  HANDLE f = CreateFileA((base + ".tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(f, record.data(), DWORD(record.size()), &written, nullptr);
  CloseHandle(f);
  return MoveFileA((base + ".tmp").c_str(), (base + ".txt").c_str()) ? 0 : 4;
}
