#pragma once
// Console lines, answers, the pause prompt and child processes of the
// Windows console tools.
//
// Standard output and the error stream are binary: what a program prints
// reaches the console byte for byte, and every line ends with CR LF.
#include <windows.h>

#include <string>

namespace sorvel::console {

// Puts both output streams into binary mode; first thing in main.
void start();

// A free-format line: one blank, then the text (an empty line is one blank).
void line(const std::string& text);
void line_err(const std::string& text);
// An exact line: the text as it stands.
void exact(const std::string& text);
void exact_err(const std::string& text);
// Text without a line end.
void text(const std::string& s);

// The nine lines of the logo, each printed as a free-format line.
void logo();

// One line of console input without its line end; false at the end of input.
bool read_line(std::string& out);

// An answer: the first character of the first free-format item of the next
// line that holds one (items are separated by blanks or commas; empty lines
// are skipped; a line that starts with a comma gives the blank answer).
// False at the end of input.
bool read_answer(char& answer);

// The pause prompt: prints `prompt` exactly and waits for a line; an empty
// line (or the end of input) ends the pause, any other line is run as a
// command line by the command interpreter and the prompt is shown again.
// False when the interpreter could not be started.
bool pause(const std::string& prompt);

// The value of an environment variable, empty when it is unset.
std::string environment(const char* name);
// The first n characters of s.
std::string cut(const std::string& s, size_t n);
// s without its trailing blanks.
std::string trim(const std::string& s);

// Quotes one argument so that the C run-time's parsing of a command line
// gives it back unchanged.
std::string quote_argument(const std::string& arg);

// How a child process is started.
struct Start {
  bool wait = false;
  bool inherit_handles = true;
  DWORD creation_flags = 0;
  WORD show = SW_SHOWNORMAL;
  bool set_show = false;       // pass `show` to the child (STARTF_USESHOWWINDOW)
  const char* folder = nullptr;  // working folder; null: this process's
};

// Starts `program` (an absolute path, or a bare name that the search path
// resolves) with the full command line `command_line`; when waiting, stores
// the child's exit status in *exit_status.  False when it could not start.
bool start_process(const std::string& program, const std::string& command_line, const Start& how,
                   DWORD* exit_status = nullptr);

}  // namespace sorvel::console
