// The terminal backend: escape sequences, raw key waits, timed pauses and
// tones, and the terminal put back as it was found at every end.
//
// Escape sequences used (written only when standard output is a terminal
// and TERM is not "dumb"; colours also only without NO_COLOR):
//   ESC [ H  ESC [ 2 J      cursor to the top left, screen cleared
//   ESC [ row ; col H       cursor to a cell (1-based)
//   ESC [ fg ; bg m         text colours (SGR 30-37/90-97, 40-47/100-107)
//   ESC [ 0 m               text colours back to the terminal's own
//   ESC ] 10 ; #rrggbb BEL  default foreground: recolours the whole window
//   ESC ] 11 ; #rrggbb BEL  default background: recolours the whole window
//   ESC ] 110 ; BEL         default foreground reset
//   ESC ] 111 ; BEL         default background reset
//   ESC [ 8 ]               Linux console: current colours become the default
//   ESC [ 22 ; 0 t          window title pushed (saved)
//   ESC ] 0 ; text BEL      window title set
//   ESC [ 23 ; 0 t          window title popped (restored)
//   BEL                     the bell, for a tone where no sound device opens
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "backend.h"
#include "palette.h"
#include "sound.h"
#include "streams.h"

namespace con::backend {
namespace {

struct TerminalState {
  bool in_tty = false;
  bool out_tty = false;
  bool escapes = false;
  bool colours = false;
  bool linux_console = false;
  // What has been changed and must be put back.
  bool text_coloured = false;
  bool window_coloured = false;
  bool title_pushed = false;
  // The input modes from before the current key wait, and whether the wait
  // is on (raw mode set); read by the signal handlers.
  termios before_wait{};
  termios raw{};
  volatile sig_atomic_t waiting = 0;
  // The escapes that undo every change made so far.
  char restore[96] = {};
  volatile sig_atomic_t restore_length = 0;
};

TerminalState g;

void rebuild_restore() {
  std::string undo;
  if (g.text_coloured || g.window_coloured) undo += "\033[0m";
  if (g.window_coloured)
    undo += g.linux_console ? "\033[8]" : "\033]110;\007\033]111;\007";
  if (g.title_pushed) undo += "\033[23;0t";
  g.restore_length = 0;
  std::memcpy(g.restore, undo.data(), undo.size());
  g.restore_length = static_cast<sig_atomic_t>(undo.size());
}

// Escapes go through stdout like the text, so they keep their place in it
// (and a title is transcoded like any other text).
void emit(const std::string& escapes) {
  std::fputs(escapes.c_str(), stdout);
  con::flush_all();
}

// Only async-signal-safe calls: this also runs in the signal handlers.
void restore_terminal() {
  if (g.waiting) tcsetattr(STDIN_FILENO, TCSANOW, &g.before_wait);
  if (g.restore_length > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, g.restore, static_cast<std::size_t>(g.restore_length));
    (void)ignored;
  }
}

void at_exit() {
  con::flush_all();
  con::sound::shutdown();
  restore_terminal();
  g.restore_length = 0;
}

// Restore first: a raw or recoloured terminal breaks the user's shell.
void on_fatal_signal(int signal_number) {
  restore_terminal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void on_stop(int) {
  int saved_errno = errno;
  if (g.waiting) tcsetattr(STDIN_FILENO, TCSANOW, &g.before_wait);
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop_set;
  sigemptyset(&stop_set);
  sigaddset(&stop_set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
  std::raise(SIGTSTP);  // stops here until the shell continues us
  struct sigaction again {};
  again.sa_handler = on_stop;
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  if (g.waiting) tcsetattr(STDIN_FILENO, TCSANOW, &g.raw);
  errno = saved_errno;
}

void on_continue(int) {
  int saved_errno = errno;
  if (g.waiting) tcsetattr(STDIN_FILENO, TCSANOW, &g.raw);
  errno = saved_errno;
}

void install_handlers() {
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal_signal;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &fatal, nullptr);
  struct sigaction stop {};
  stop.sa_handler = on_stop;
  stop.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &stop, nullptr);
  struct sigaction cont {};
  cont.sa_handler = on_continue;
  cont.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &cont, nullptr);
}

timespec now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

timespec later(timespec t, unsigned long milliseconds) {
  t.tv_sec += static_cast<time_t>(milliseconds / 1000);
  t.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

void sleep_until(const timespec& deadline) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// Reads one byte if one arrives within `milliseconds`.
bool read_soon(unsigned char* byte, int milliseconds) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, milliseconds) <= 0) return false;
  return ::read(STDIN_FILENO, byte, 1) == 1;
}

// The rest of a key that sends several bytes: an escape sequence (arrows,
// function keys) or the continuation bytes of a UTF-8 letter.
void take_rest_of_key(unsigned char first) {
  unsigned char b = 0;
  if (first == 0x1B) {
    while (read_soon(&b, 30)) {
    }
    return;
  }
  int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  while (more-- > 0 && read_soon(&b, 30)) {
  }
}

}  // namespace

void init() {
  g.in_tty = isatty(STDIN_FILENO) == 1;
  g.out_tty = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  g.escapes = g.out_tty && !(term != nullptr && std::strcmp(term, "dumb") == 0);
  const char* no_colour = std::getenv("NO_COLOR");
  g.colours = g.escapes && !(no_colour != nullptr && *no_colour != '\0');
  g.linux_console = term != nullptr && std::strcmp(term, "linux") == 0;
  std::atexit(at_exit);
  if (g.in_tty || g.out_tty) install_handlers();
}

void marker(std::string_view) {}

void clear_screen() {
  if (g.escapes) emit("\033[H\033[2J");
}

void window_colours(int bg, int fg) {
  if (!g.colours) return;
  if (bg < 0) {
    if (!g.window_coloured) return;
    emit(g.linux_console ? "\033[0m\033[8]" : "\033[0m\033]110;\007\033]111;\007");
    g.window_coloured = false;
    rebuild_restore();
    return;
  }
  std::string seq;
  if (!g.linux_console) {
    seq += std::string("\033]11;") + palette_rgb(bg) + "\007";
    seq += std::string("\033]10;") + palette_rgb(fg) + "\007";
  }
  seq += "\033[" + std::to_string(sgr_foreground(fg)) + ";" +
         std::to_string(sgr_background(bg)) + "m";
  if (g.linux_console) seq += "\033[8]";
  g.window_coloured = true;
  rebuild_restore();
  emit(seq);
}

void window_title(std::string_view text) {
  if (!g.escapes) return;
  std::string seq;
  if (!g.title_pushed) seq += "\033[22;0t";
  seq += "\033]0;";
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    seq.push_back(b < 0x20 || b == 0x7F ? ' ' : c);
  }
  seq += "\007";
  g.title_pushed = true;
  rebuild_restore();
  emit(seq);
}

int key_wait() {
  if (!g.in_tty) return 0;
  if (tcgetattr(STDIN_FILENO, &g.before_wait) != 0) return 0;
  g.raw = g.before_wait;
  g.raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  g.raw.c_cc[VMIN] = 1;
  g.raw.c_cc[VTIME] = 0;
  g.waiting = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &g.raw);
  unsigned char first = 0;
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &first, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 1) take_rest_of_key(first);
  tcsetattr(STDIN_FILENO, TCSANOW, &g.before_wait);
  g.waiting = 0;
  return n == 1 ? first : 0;
}

void text_attribute(unsigned attribute) {
  if (!g.colours) return;
  int fg = static_cast<int>(attribute & 15);
  int bg = static_cast<int>((attribute >> 4) & 15);
  g.text_coloured = true;
  rebuild_restore();
  emit("\033[" + std::to_string(sgr_foreground(fg)) + ";" + std::to_string(sgr_background(bg)) +
       "m");
}

void cursor_to(int x, int y) {
  if (g.escapes) emit("\033[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H");
}

void sleep_ms(unsigned long milliseconds) { sleep_until(later(now(), milliseconds)); }

void tone(unsigned long frequency, unsigned long milliseconds) {
  timespec end = later(now(), milliseconds);
  if (!con::sound::play_tone(frequency, milliseconds) && g.out_tty) emit("\a");
  sleep_until(end);
}

void play_sound(const char* file) { con::sound::play_file_async(file); }

void end_for_closed_output() {
  con::sound::shutdown();
  restore_terminal();
  _exit(0);
}

}  // namespace con::backend
