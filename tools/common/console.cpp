/*
 * Gives console programs their raw output lines, line input, environment lookup and child
 * processes. Output functions funnel into one flushing writer, and the two input readers share one
 * line reader, so answers and pauses treat line ends and end of input alike. The pause prompt ties
 * the parts together: it prints, reads a line, finds the interpreter in the environment and starts
 * it with a quoted command line. Call start() before printing, since the CR LF written here relies
 * on binary streams.
 */
#include "console.hpp"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <vector>

namespace sorvel::console {

namespace {

void put(FILE* f, const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), f);
  // Flushing each piece makes a prompt without a line end visible before input is awaited, and
  // keeps output in order with that of a child process.
  std::fflush(f);
}

}  // namespace

void start() {
  // In text mode the run-time would expand the LF again, turning CR LF into CR CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void line(const std::string& s) { put(stdout, " " + s + "\r\n"); }
void line_err(const std::string& s) { put(stderr, " " + s + "\r\n"); }
void exact(const std::string& s) { put(stdout, s + "\r\n"); }
void exact_err(const std::string& s) { put(stderr, s + "\r\n"); }
void text(const std::string& s) { put(stdout, s); }

void logo() {
  static const char* const kLogo[] = {
      "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@",
      "@@                              @@",
      "@@        @@@@@@@@@@@@@@        @@",
      "@@      @@@                     @@",
      "@@        @@@@@@@@@@@@          @@",
      "@@                   @@@        @@",
      "@@       @@@@@@@@@@@@@@         @@",
      "@@                              @@",
      "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"};
  for (const char* l : kLogo) line(l);
}

bool read_line(std::string& out) {
  out.clear();
  char buf[1024];
  bool any = false;
  while (std::fgets(buf, sizeof buf, stdin)) {
    any = true;
    out += buf;
    // A line longer than the buffer arrives in pieces of up to 1023 characters, joined until the
    // LF. A last line without LF still counts as read.
    if (!out.empty() && out.back() == '\n') break;
  }
  if (!any) return false;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return true;
}

bool read_answer(char& answer) {
  std::string l;
  while (read_line(l)) {
    const size_t p = l.find_first_not_of(" \t");
    if (p == std::string::npos) continue;  // no item on this line: keep waiting
    answer = l[p] == ',' ? ' ' : l[p];
    return true;
  }
  return false;
}

std::string environment(const char* name) {
  std::vector<char> buf(256);
  for (;;) {
    const DWORD n = GetEnvironmentVariableA(name, buf.data(), DWORD(buf.size()));
    if (n == 0) return "";
    if (n < buf.size()) return std::string(buf.data(), n);
    // When the buffer is too small, n is the size needed including the terminating NUL, so a
    // 300-character value gives 301 and the next pass fits.
    buf.resize(n);
  }
}

std::string cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

std::string trim(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// Backslashes are held back until the next character shows whether they need doubling: a\"b
// becomes "a\\\"b", while a\b keeps its single backslash.
std::string quote_argument(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

bool start_process(const std::string& program, const std::string& command_line, const Start& how,
                   DWORD* exit_status) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (how.set_show) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = how.show;
  }
  PROCESS_INFORMATION pi{};
  // CreateProcessA takes a non-const command line, hence the writable, NUL-terminated copy.
  std::vector<char> cmd(command_line.begin(), command_line.end());
  cmd.push_back('\0');
  // A bare name is looked up along the search path; a path is taken as it is.
  const bool bare = program.find_first_of("\\/:") == std::string::npos;
  if (!CreateProcessA(bare ? nullptr : program.c_str(), cmd.data(), nullptr, nullptr,
                      how.inherit_handles, how.creation_flags, nullptr, how.folder, &si, &pi))
    return false;
  if (how.wait) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Stays 1, a failure status, if the exit code cannot be fetched.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    if (exit_status) *exit_status = code;
  }
  // Closing the handles does not end the child; without waiting it runs on.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

bool pause(const std::string& prompt) {
  for (;;) {
    exact(prompt);
    std::string typed;
    if (!read_line(typed) || typed.empty()) return true;
    // The prompt's own job: what the user types runs as a command line.
    std::string interpreter = environment("COMSPEC");
    if (interpreter.empty()) interpreter = "cmd.exe";
    Start how;
    how.wait = true;
    if (!start_process(interpreter, quote_argument(interpreter) + " /c " + typed, how))
      return false;
  }
}

}  // namespace sorvel::console
