// Puts the transcoding streams in place before main: stdout, stderr,
// stdin, std::cout, std::cerr, std::clog and std::cin all pass through
// Windows-1251 <-> UTF-8 here.
//
// stdout, stderr and stdin are replaced by streams of our own functions
// (fopencookie on glibc, funopen on the BSDs and macOS, whose C libraries
// let them be assigned; a C library that allows neither, such as musl,
// keeps its own streams, untranscoded). Output has one buffer, ours: std::cout writes into it as
// its own stream buffer, and stdout, left unbuffered, hands each printf to
// it at once, so the two keep their order. Standard error has no buffer:
// each write sends what standard output holds first, then goes out itself,
// so the two show in the order they were written, at a terminal and in one
// file alike.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>
#include <poll.h>
#include <unistd.h>

#include "core/backend.h"
#include "text/transcode.h"
#include "core/streams.h"
#include "posix/tty_modes.h"

namespace con {
namespace {

// Writes all of `data` to descriptor `fd`, through interruptions and short
// writes; false once the reader has gone away.
bool write_fd(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Non-blocking output (set by whoever shares it): wait for room.
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, -1);
        continue;
      }
      return false;  // EPIPE, EBADF and the like
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(const char* data, std::size_t size) { return write_fd(STDOUT_FILENO, data, size); }

// Standard error without a reader loses the message, not the program: a
// program that writes to standard error goes on.
bool write_error(const char* data, std::size_t size) {
  write_fd(STDERR_FILENO, data, size);
  return true;
}

bool g_typed = false;  // standard input is a terminal

// One read of standard input; a non-blocking one waits until there is
// something to read, or the end. At a terminal the line is read with Ctrl+Z
// as a line end of its own: alone it ends the input like Ctrl+D; after text
// it hands the text over without a line end, as Ctrl+D does. The Enter
// typed after either end belongs to it.
ssize_t read_input(unsigned char* into, std::size_t size) {
  bool typed = g_typed && tty_modes::begin(tty_modes::Use::line);
  ssize_t n;
  for (;;) {
    n = ::read(STDIN_FILENO, into, size);
    if (n >= 0 || errno == EINTR) break;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    poll(&p, 1, -1);
  }
  if (!typed || n < 0) return n;
  if (n > 0 && tty_modes::enter_of_end(into[0])) {
    std::memmove(into, into + 1, static_cast<std::size_t>(n - 1));
    if (--n == 0) {
      errno = EINTR;  // nothing left: read again
      return -1;
    }
  }
  if (n == 0 || (n == 1 && into[0] == tty_modes::kCtrlZ)) {
    tty_modes::ended_by_key();
    return 0;
  }
  if (into[n - 1] == tty_modes::kCtrlZ) --n;
  return n;
}

ssize_t in_read(void*, char* buffer, size_t size) {
  // A prompt printed with printf must be seen before the read waits.
  flush_all();
  static DecodedInput input;
  auto read = [](unsigned char* into, std::size_t room) {
    ssize_t n;
    do n = read_input(into, room);
    while (n < 0 && errno == EINTR);
    return n;
  };
  return static_cast<ssize_t>(input.take(buffer, size, g_typed, read));
}

// A stream buffer that hands every character and block written to it to
// put(): the base of standard output's buffer and standard error's.
class PassingBuffer : public std::streambuf {
 protected:
  virtual void put(const char* s, std::size_t n) = 0;
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    put(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    put(s, static_cast<std::size_t>(n));
    return n;
  }
};

// The one output buffer, behind std::cout, and behind stdout through
// out_write.
//
// A flush of std::cout (std::endl, or the flush before std::cin reads)
// reaches the terminal at once; into a pipe or a file the text stays here
// until the buffer is full, a console operation or a read of input flushes
// everything (flush_all), or the program ends. A 200,000-line listing is
// then a few dozen writes instead of 200,000. At a terminal the buffer goes
// out at each line end, as a line-buffered stream's does (append).
class OutBuffer : public PassingBuffer {
 public:
  explicit OutBuffer(bool terminal) : terminal_(terminal) {
    // At a terminal every write comes through append(), to see its line
    // ends; elsewhere std::cout fills the buffer itself.
    if (!terminal_) setp(buffer_, buffer_ + sizeof buffer_);
  }

  // At a terminal, the text up to the last line end of `s` goes out with
  // what is held, and the rest waits, as the C library's line-buffered
  // streams (and the page's) hold it: a program stopped by a signal loses
  // the same unfinished line everywhere.
  void append(const char* s, std::size_t n) {
    if (finished_) {
      write_utf8(s, n, write_all);
      return;
    }
    std::size_t through = terminal_ ? through_last_line_end(s, n) : 0;
    if (through > 0) {
      hold(s, through);
      send();
      s += through;
      n -= through;
    }
    hold(s, n);
  }

  // Everything held goes out.
  void send() {
    std::size_t n = held();
    if (n == 0) return;
    if (terminal_) held_ = 0;
    else setp(buffer_, buffer_ + sizeof buffer_);
    write_utf8(buffer_, n, write_all);
  }

  // The end of the process: what is held goes out, and whatever a later
  // destructor writes goes out at once.
  void finish() {
    send();
    finished_ = true;
    setp(nullptr, nullptr);
  }

 protected:
  void put(const char* s, std::size_t n) override { append(s, n); }
  int sync() override {
    if (terminal_) send();
    return 0;
  }

 private:
  void hold(const char* s, std::size_t n) {
    while (n > 0) {
      if (held() == sizeof buffer_) send();
      std::size_t part = std::min(n, sizeof buffer_ - held());
      std::memcpy(buffer_ + held(), s, part);
      grow(part);
      s += part;
      n -= part;
    }
  }
  std::size_t held() const {
    return terminal_ ? held_ : static_cast<std::size_t>(pptr() - pbase());
  }
  void grow(std::size_t n) {
    if (terminal_) held_ += n;
    else pbump(static_cast<int>(n));
  }

  // How many bytes of `s` go up to and with its last line end; 0 without one.
  static std::size_t through_last_line_end(const char* s, std::size_t n) {
    while (n > 0 && s[n - 1] != '\n') --n;
    return n;
  }

  bool terminal_;
  bool finished_ = false;
  std::size_t held_ = 0;  // at a terminal, where there is no put area
  char buffer_[1 << 16];
};

OutBuffer* g_out = nullptr;

ssize_t out_write(void*, const char* buffer, size_t size) {
  g_out->append(buffer, size);
  return static_cast<ssize_t>(size);
}

// Standard error, behind stderr and behind std::cerr and std::clog: what
// standard output holds goes out first.
void send_error(const char* data, std::size_t size) {
  if (g_out != nullptr) g_out->send();
  write_utf8(data, size, write_error);
}

ssize_t err_write(void*, const char* buffer, size_t size) {
  send_error(buffer, size);
  return static_cast<ssize_t>(size);
}

class ErrBuffer : public PassingBuffer {
 protected:
  void put(const char* s, std::size_t n) override { send_error(s, n); }
};

// A stream buffer over the C stream of input that holds the one character
// last taken from it, so a peek and the read that follows cost one call,
// not three.
class InBuffer : public std::streambuf {
 public:
  explicit InBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type underflow() override {
    int c = getc_unlocked(file_);
    if (c == EOF) return traits_type::eof();
    held_ = static_cast<char>(c);
    setg(&held_, &held_, &held_ + 1);
    return traits_type::to_int_type(held_);
  }
  int_type pbackfail(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    return std::ungetc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
  }

 private:
  std::FILE* file_;
  char held_ = 0;
};

// The buffers live to the very end of the process, past every destructor
// that may still write to std::cout.
alignas(OutBuffer) unsigned char out_storage[sizeof(OutBuffer)];
alignas(InBuffer) unsigned char in_storage[sizeof(InBuffer)];
alignas(ErrBuffer) unsigned char err_storage[sizeof(ErrBuffer)];

// Registered before main, so it runs after the handlers and destructors of
// all that the program made.
void finish_output() { g_out->finish(); }

// The C library's part: a C stream whose reads or writes are our function
// `read` or `write` (the other one null), or null where this C library
// makes none; and such streams put in place of stdout, stderr and stdin,
// which only some C libraries let a program assign.
using ReadCall = ssize_t (*)(void*, char*, size_t);
using WriteCall = ssize_t (*)(void*, const char*, size_t);
#if defined(__GLIBC__)
std::FILE* c_stream(const char* mode, ReadCall read, WriteCall write) {
  cookie_io_functions_t functions{};
  functions.read = read;
  functions.write = write;
  return fopencookie(nullptr, mode, functions);
}
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__) || \
    defined(__DragonFly__)
// funopen counts in ints, and its cookie carries our function: the calls
// come in pieces no larger than the stream's buffer, so the counts fit.
struct Calls {
  ReadCall read;
  WriteCall write;
};
int read_piece(void* calls, char* buffer, int size) {
  return static_cast<int>(static_cast<Calls*>(calls)->read(nullptr, buffer, static_cast<size_t>(size)));
}
int write_piece(void* calls, const char* buffer, int size) {
  return static_cast<int>(static_cast<Calls*>(calls)->write(nullptr, buffer, static_cast<size_t>(size)));
}
std::FILE* c_stream(const char*, ReadCall read, WriteCall write) {
  static Calls calls[3];  // standard output, input and error
  static int made = 0;
  if (made == 3) return nullptr;
  Calls* these = &calls[made++];
  *these = Calls{read, write};
  return funopen(these, read != nullptr ? read_piece : nullptr,
                 write != nullptr ? write_piece : nullptr, nullptr, nullptr);
}
#else
// Any other C library (musl declares stdout, stderr and stdin const): its
// own streams stay, untranscoded.
#define CON_PLAIN_C_STREAMS
std::FILE* c_stream(const char*, ReadCall, WriteCall) { return nullptr; }
#endif

#ifndef CON_PLAIN_C_STREAMS
void put_c_streams(std::FILE* out, std::FILE* err, std::FILE* in) {
  stdout = out;
  stderr = err;
  stdin = in;
}
#else
void put_c_streams(std::FILE*, std::FILE*, std::FILE*) {}
#endif

}  // namespace

void flush_platform_streams() {
  if (g_out != nullptr) g_out->send();
}

void install_streams() {
  signal(SIGPIPE, SIG_IGN);  // a closed reader ends output, not the program

  std::FILE* out = c_stream("w", nullptr, out_write);
  std::FILE* in = c_stream("r", in_read, nullptr);
  std::FILE* err = c_stream("w", nullptr, err_write);
  if (out == nullptr || in == nullptr || err == nullptr) return;  // keep the plain streams

  g_typed = isatty(STDIN_FILENO) == 1;
  std::fflush(stdout);
  g_out = new (out_storage) OutBuffer(isatty(STDOUT_FILENO) == 1);
  std::setvbuf(out, nullptr, _IONBF, 0);  // each write straight into ours
  std::setvbuf(err, nullptr, _IONBF, 0);
  put_c_streams(out, err, in);
  std::cout.rdbuf(g_out);
  auto* err_buffer = new (err_storage) ErrBuffer;
  std::cerr.rdbuf(err_buffer);
  std::clog.rdbuf(err_buffer);
  std::cin.rdbuf(new (in_storage) InBuffer(in));
  std::atexit(finish_output);
}

}  // namespace con
