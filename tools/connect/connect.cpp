// SorvelConnect: sends commands to the application's command server over TCP
// and prints each reply.  With arguments, each argument is one command; without,
// the commands are read at the ">>" prompt until a quit word.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console.hpp"

namespace {

using namespace sorvel::console;

constexpr size_t kCommandChars = 512;
constexpr int kReplyBytes = 4096;
constexpr size_t kSettingChars = 15;

// Read status of a port text that is no integer.
enum PortError { kNoDigits = 1, kTrailingText = 2, kOutOfRange = 3 };

// Reads one free-format integer: blanks first, an optional sign, decimal
// digits, ending at a blank, a comma or the end of the text.  Returns 0 and
// the value, or the read status.
int read_integer(const std::string& text, long long& value) {
  size_t p = text.find_first_not_of(' ');
  if (p == std::string::npos) return kNoDigits;
  bool negative = false;
  if (text[p] == '+' || text[p] == '-') negative = text[p++] == '-';
  const size_t first = p;
  long long v = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    v = v * 10 + (text[p++] - '0');
    if (v > 2147483648LL) return kOutOfRange;
  }
  if (p == first) return kNoDigits;
  if (p < text.size() && text[p] != ' ' && text[p] != ',') return kTrailingText;
  if (negative) v = -v;
  if (v > 2147483647LL) return kOutOfRange;
  value = v;
  return 0;
}

// An integer adjusted to the right or to the left of `width` columns;
// asterisks when it does not fit.
std::string adjusted(long long v, size_t width, bool right) {
  const std::string s = std::to_string(v);
  if (s.size() > width) return std::string(width, '*');
  const std::string pad(width - s.size(), ' ');
  return right ? pad + s : s + pad;
}

void banner() {
  line("");
  line("");
  logo();
  line("");
  exact("      Korvinex");
  line("");
  exact("      Sorvel Connect - 2024.0.0.0");
  line("");
}

// The end of the program on an error: the pause prompt when interactive.
int end_after_error(bool interactive) {
  if (interactive) pause(" PRESS ENTER TO END, OR TYPE A COMMAND TO RUN IT:");
  return 0;
}

// One command: "repl_" + the command without trailing blanks + CR LF, one
// read of the reply, printed with NULs as blanks and without trailing blanks.
void send_and_receive(SOCKET s, const std::string& command) {
  const std::string message = "repl_" + trim(command) + "\r\n";
  std::vector<char> reply(kReplyBytes, ' ');
  const int sent = send(s, message.data(), int(message.size()), 0);
  Sleep(40);
  if (sent < 0) return;  // a failed send is silent
  recv(s, reply.data(), kReplyBytes, 0);
  Sleep(20);
  for (char& c : reply)
    if (c == '\0') c = ' ';
  size_t n = reply.size();
  while (n > 0 && reply[n - 1] == ' ') --n;
  text(std::string(reply.data(), n));
}

bool quit_word(const std::string& typed) {
  std::string w = trim(typed);
  for (char& c : w)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return w == "q" || w == "quit" || w == "exit";
}

}  // namespace

int main(int argc, char** argv) {
  start();
  const bool interactive = argc < 2;
  if (interactive) banner();

  WSADATA wsa;
  if (WSAStartup(0x0102, &wsa) != 0) {
    line_err("ERROR: INITIALISING WINSOCK UNSUCCESSFUL");
    return end_after_error(interactive);
  }
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    line_err("ERROR: SOCKET OBJECT COULD NOT BE CREATED");
    return end_after_error(interactive);
  }

  std::string address = trim(cut(environment("SorvelListenIP"), kSettingChars));
  if (address.empty()) address = "127.0.0.1";
  const std::string port_text = trim(cut(environment("SorvelListenPort"), kSettingChars));
  long long port = 39999;
  if (!port_text.empty()) {
    if (const int status = read_integer(port_text, port); status != 0) {
      line("ERROR: PORT COULD NOT BE DETERMINED");
      line_err("ERRORCODE: " + std::to_string(status));
      return end_after_error(interactive);
    }
  }

  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(u_short(port & 0xffff));  // no range check: the low 16 bits
  server.sin_addr.s_addr = inet_addr(address.c_str());
  if (connect(s, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    const int error = WSAGetLastError();
    exact("ADDRESS: " + address + ":" + adjusted(port, 5, true));
    exact_err("FAILED: CONNECTION TO SORVEL SERVER COULD NOT BE ESTABLISHED");
    exact("MAKE SURE SORVEL SERVER IS RUNNING: RUN 'sorvel.connect.activate' IN SORVEL, OR START "
          "WITH 'connect' FLAG");
    exact_err("ERRORCODE: " + adjusted(error, 8, false));
    return end_after_error(interactive);
  }

  if (!interactive) {
    for (int i = 1; i < argc; ++i) send_and_receive(s, cut(argv[i], kCommandChars));
    closesocket(s);
    return 0;
  }
  for (;;) {
    text(">>");
    std::string typed;
    if (!read_line(typed)) {
      line_err("ERROR: END OF CONSOLE INPUT");
      return 1;
    }
    typed = cut(typed, kCommandChars);
    if (trim(typed).empty()) continue;
    if (quit_word(typed)) {
      closesocket(s);
      return 0;
    }
    send_and_receive(s, typed);
    exact("");
  }
}
