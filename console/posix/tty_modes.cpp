// The terminal modes of standard input: the terminal's own saved, the
// program's set for as long as it runs, the terminal's put back at its end.
#include "posix/tty_modes.h"

#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace con::tty_modes {
namespace {

termios g_before{};  // the terminal's own
termios g_line{};    // the program's between key waits
termios g_key{};     // the program's during a key wait
volatile sig_atomic_t g_on = 0;
volatile sig_atomic_t g_in_key = 0;
bool g_after_end = false;

void set(const termios& modes) { tcsetattr(STDIN_FILENO, TCSANOW, &modes); }

}  // namespace

bool take_over() {
  if (g_on) return true;
  termios before{};
  if (tcgetattr(STDIN_FILENO, &before) != 0) return false;
  termios line = before;
  line.c_cc[VSUSP] = _POSIX_VDISABLE;
  line.c_cc[VEOL] = kCtrlZ;
#ifdef IUTF8  // Linux's and macOS's; not POSIX's
  line.c_iflag |= IUTF8;
#endif
  termios key = line;
  key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  key.c_cc[VMIN] = 1;
  key.c_cc[VTIME] = 0;
  g_before = before;
  g_line = line;
  g_key = key;
  g_on = 1;
  set(g_line);
  std::atexit(release);
  return true;
}

bool begin(Use use) {
  if (!take_over()) return false;
  if (use == Use::key) {
    g_in_key = 1;
    set(g_key);
  }
  return true;
}

void end() {
  if (!g_in_key) return;
  g_in_key = 0;
  set(g_line);
}

void release() {
  put_back();
  g_on = 0;
}

void ended_by_key() { g_after_end = true; }

bool enter_of_end(unsigned char byte) {
  bool belongs = g_after_end && byte == '\n';
  // Forgotten whatever the byte was, so only the very next read can lose its Enter.
  g_after_end = false;
  return belongs;
}

void put_back() {
  if (g_on) set(g_before);
}

void again() {
  if (g_on) set(g_in_key ? g_key : g_line);
}

}  // namespace con::tty_modes
