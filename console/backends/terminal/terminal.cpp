// The terminal backend: raw key waits, timed pauses and tones, the screen
// through escape sequences (backends/escapes/), and the terminal put back
// as it was found at every end, signals included.
//
// The escape sequences (core/escapes.h lists them) are written only when
// standard output is a terminal and TERM is not "dumb"; colours also only
// without NO_COLOR.
// Besides them a BEL rings the bell, for a tone where no sound device opens.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/backend.h"
#include "core/backend_common.h"
#include "backends/escapes/screen.h"
#include "sound/sound.h"
#include "core/streams.h"
#include "posix/tty_modes.h"

namespace con::backend {
namespace {

struct TerminalState {
  bool in_tty = false;
  bool out_tty = false;
  // The escapes that undo every change made so far, and those that make
  // them again after a stop; read by the signal handlers.
  char restore[96] = {};
  volatile sig_atomic_t restore_length = 0;
  char again[1024] = {};
  volatile sig_atomic_t again_length = 0;
};

// Constant-initialised, so that it is ready for init(), which runs from
// another file's initialiser.
TerminalState g;

void set_signal_text(char* into, std::size_t room, volatile sig_atomic_t& length,
                     const std::string& text) {
  length = 0;
  std::size_t n = text.size() < room ? text.size() : 0;  // all of it or nothing
  std::memcpy(into, text.data(), n);
  length = static_cast<sig_atomic_t>(n);
}

void write_signal_text(const char* text, volatile sig_atomic_t& length) {
  if (length <= 0) return;
  ssize_t ignored = ::write(STDOUT_FILENO, text, static_cast<std::size_t>(length));
  (void)ignored;
}

// Only async-signal-safe calls: this also runs in the signal handlers.
void restore_terminal() {
  tty_modes::put_back();
  write_signal_text(g.restore, g.restore_length);
}

void at_exit() {
  con::flush_all();
  con::sound::shutdown();
  restore_terminal();
  g.restore_length = 0;
}

// The signals whose default action ends the process. The faults of the
// program itself (a bad address, a bad instruction...) come second: their
// previous handler (a sanitizer's, or the default) takes over after the
// restore.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1,  SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,  SIGPOLL,
                                  SIGPWR,  SIGSTKFLT};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

struct sigaction g_previous[NSIG];

void unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Restore first: a raw or recoloured terminal breaks the user's shell.
// Then the signal ends the process by its default action; where that does
// not end it (the first process of a PID namespace ignores it), the
// process ends here with the status a shell reports for the signal.
void on_ending_signal(int signal_number) {
  restore_terminal();
  std::signal(signal_number, SIG_DFL);
  unblock(signal_number);
  raise(signal_number);
  _exit(128 + signal_number);
}

void on_fault_signal(int signal_number, siginfo_t* info, void*) {
  restore_terminal();
  g.restore_length = 0;
  sigaction(signal_number, &g_previous[signal_number], nullptr);
  // A real fault happens again on return, now before the previous handler;
  // a signal sent (kill, raise, abort) is sent again.
  if (info == nullptr || info->si_code <= 0) {
    unblock(signal_number);
    raise(signal_number);
    _exit(128 + signal_number);
  }
}

void on_stop(int) {
  int saved_errno = errno;
  restore_terminal();
  std::signal(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  raise(SIGTSTP);  // stops here until the shell continues us
  struct sigaction again {};
  again.sa_handler = on_stop;
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  write_signal_text(g.again, g.again_length);
  tty_modes::again();
  errno = saved_errno;
}

// Also after a stop that the program could not see (SIGSTOP): the shell
// may have put its own modes back meanwhile.
void on_continue(int) {
  int saved_errno = errno;
  tty_modes::again();
  errno = saved_errno;
}

// A signal ignored from the start (nohup, a background job without job
// control) stays ignored.
bool ignored_from_start(int signal_number, struct sigaction* previous) {
  sigaction(signal_number, nullptr, previous);
  return previous->sa_handler == SIG_IGN && !(previous->sa_flags & SA_SIGINFO);
}

void install_handlers() {
  struct sigaction ending {};
  ending.sa_handler = on_ending_signal;
  for (int s : kEndingSignals)
    if (!ignored_from_start(s, &g_previous[s])) sigaction(s, &ending, nullptr);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    if (!ignored_from_start(s, &g_previous[s]) && g_previous[s].sa_handler == SIG_DFL)
      sigaction(s, &ending, nullptr);
  struct sigaction fault {};
  fault.sa_sigaction = on_fault_signal;
  fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int s : kFaultSignals)
    if (!ignored_from_start(s, &g_previous[s])) sigaction(s, &fault, nullptr);
  struct sigaction stop {};
  stop.sa_handler = on_stop;
  stop.sa_flags = SA_RESTART;
  struct sigaction previous {};
  if (!ignored_from_start(SIGTSTP, &previous)) sigaction(SIGTSTP, &stop, nullptr);
  struct sigaction cont {};
  cont.sa_handler = on_continue;
  cont.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &cont, nullptr);
}

// Reads one byte of the key: the first one whenever it comes (0 at the end
// of input), the later ones if they arrive within `milliseconds`.
bool read_key_byte(unsigned char* byte, int milliseconds) {
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&p, 1, milliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t n = ::read(STDIN_FILENO, byte, 1);
    if (n == 1) return true;
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return false;
  }
}

// How long the rest of a key may take to arrive. A lone ESC is a key of its
// own, so only a short wait tells it from the start of a sequence; once a
// sequence or a letter has begun, its grammar says more is coming, and a
// slow link may space the bytes out.
constexpr int kAfterEscMs = 50;
constexpr int kRestMs = 1000;

// The rest of a key that sends several bytes, by the grammar of what its
// first byte starts, and nothing after it: keys typed ahead stay for the
// reads that follow.
//   ESC [ parameters and intermediates, one final byte 0x40-0x7E  (CSI)
//   ESC O and one byte                                            (SS3)
//   ESC and one byte                                              (Alt+key)
//   a UTF-8 lead byte and the continuation bytes it announces
void take_rest_of_key(unsigned char first) {
  unsigned char b = 0;
  if (first == 0x1B) {
    if (!read_key_byte(&b, kAfterEscMs)) return;  // a lone ESC
    if (b == 'O') {
      read_key_byte(&b, kRestMs);
    } else if (b == '[') {
      while (read_key_byte(&b, kRestMs) && !(b >= 0x40 && b <= 0x7E)) {
      }
    }
    return;
  }
  int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  while (more-- > 0 && read_key_byte(&b, kRestMs)) {
  }
}

// Whether the terminal named by TERM takes the window colours (OSC 10/11).
screen::WindowColours window_colours_of(const char* term) {
  std::string t = term == nullptr ? "" : term;
  if (t == "linux") return screen::WindowColours::linux_console;
  bool in_tmux = std::getenv("TMUX") != nullptr;
  if ((t.rfind("screen", 0) == 0 && !in_tmux) || t.rfind("vt", 0) == 0 || t == "ansi")
    return screen::WindowColours::sgr_only;
  return screen::WindowColours::osc;
}

}  // namespace

void init() {
  g.in_tty = isatty(STDIN_FILENO) == 1;
  g.out_tty = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  screen::Settings settings;
  settings.escapes = g.out_tty && !(term != nullptr && std::strcmp(term, "dumb") == 0);
  settings.colours = settings.escapes && colours_wanted();
  settings.window = window_colours_of(term);
  settings.keeps_title = true;
  screen::configure(settings);
  std::atexit(at_exit);
  if (g.in_tty || g.out_tty) install_handlers();
  // Ctrl+Z never stops the program, whenever it is typed. A program started
  // in the background takes the terminal over at its first read instead
  // (changing the modes from there would stop it).
  if (g.in_tty && tcgetpgrp(STDIN_FILENO) == getpgrp()) tty_modes::take_over();
}

// The signal handlers' copies of the escapes that undo every change and of
// those that make them again after a stop; a title too long for the buffer
// is left out, not the colours.
void screen::changed() {
  set_signal_text(g.restore, sizeof g.restore, g.restore_length, screen::undo());
  std::string colours = screen::redo_colours();
  std::string title = screen::redo_title();
  std::string redo = title.size() + colours.size() < sizeof g.again ? title + colours : colours;
  set_signal_text(g.again, sizeof g.again, g.again_length, redo);
}

void marker(std::string_view) {}

int key_wait() {
  if (!g.in_tty) return 0;
  if (!tty_modes::begin(tty_modes::Use::key)) return 0;
  unsigned char first = 0;
  bool got = read_key_byte(&first, -1);
  while (got && tty_modes::enter_of_end(first)) got = read_key_byte(&first, -1);
  if (got) take_rest_of_key(first);
  tty_modes::end();
  return got ? first : 0;
}

void sleep_ms(unsigned long milliseconds) { pause_for(milliseconds); }

void tone(unsigned long frequency, unsigned long milliseconds) {
  tone_then_wait(frequency, milliseconds, con::sound::play_tone, [] {
    if (g.out_tty) {
      std::fputs("\a", stdout);
      con::flush_all();
    }
  });
}

void play_sound(const char* file) { con::sound::play_file_async(file); }

void end_for_closed_output() {
  con::sound::shutdown();
  restore_terminal();
  _exit(0);
}

}  // namespace con::backend
