// The terminal modes of standard input: saved, changed for a read, put back.
#include "posix/tty_modes.h"

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace con::tty_modes {
namespace {

termios g_before{};
termios g_during{};
volatile sig_atomic_t g_on = 0;
bool g_after_end = false;

}  // namespace

bool begin(Use use) {
  termios before{};
  if (tcgetattr(STDIN_FILENO, &before) != 0) return false;
  termios during = before;
  // With the suspend character disabled, Ctrl+Z arrives as a byte instead of stopping the program.
  during.c_cc[VSUSP] = _POSIX_VDISABLE;
  if (use == Use::line) {
    during.c_cc[VEOL] = kCtrlZ;
    during.c_iflag |= IUTF8;
  } else {
    during.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // A read waits, with no time limit, until at least one byte is there.
    during.c_cc[VMIN] = 1;
    during.c_cc[VTIME] = 0;
  }
  g_before = before;
  g_during = during;
  // Set after both copies are stored, because put_back() and again() use them as soon as this is
  // nonzero.
  g_on = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_during);
  return true;
}

void end() {
  if (!g_on) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_before);
  // Cleared only after the modes are back, so a handler that runs in between still restores them.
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
  if (g_on) tcsetattr(STDIN_FILENO, TCSANOW, &g_before);
}

void again() {
  if (g_on) tcsetattr(STDIN_FILENO, TCSANOW, &g_during);
}

}  // namespace con::tty_modes
