// Puts the transcoding streams in place before main: stdout, stdin,
// std::cout and std::cin all pass through Windows-1251 <-> UTF-8 here.
//
// stdout and stdin are replaced by cookie streams (glibc lets both be
// assigned) and the C++ standard streams are pointed at the same FILEs, so
// printf and std::cout share one buffer and keep their order.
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
#include "text/cp1251.h"
#include "text/decoded_input.h"
#include "text/streams.h"
#include "posix/tty_modes.h"

namespace con {
namespace {

// Writes all of `data` to `fd`, through interruptions and short writes.
// When the reader has gone away the program ends quietly, as a pipeline
// expects.
void write_all(int fd, const char* data, std::size_t size) {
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
      backend::end_for_closed_output();  // EPIPE, EBADF and the like
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Runs to the very end of the process (the C library flushes stdout after
// every destructor), so it keeps no state that a destructor could end.
// The C stream hands over its whole buffer at a time; it goes out in one
// write where it fits the transcoding buffer. Only the C stream's own
// (locked) flush calls this, so one static buffer serves, and a small
// stack is enough.
constexpr std::size_t kOutBuffer = 1 << 16;

ssize_t out_write(void*, const char* buffer, size_t size) {
  constexpr std::size_t kChunk = kOutBuffer;
  static char utf8[3 * kChunk];
  for (std::size_t done = 0; done < size; done += kChunk) {
    std::size_t part = size - done < kChunk ? size - done : kChunk;
    write_all(STDOUT_FILENO, utf8, cp1251_to_utf8(buffer + done, part, utf8));
  }
  return static_cast<ssize_t>(size);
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
  if (typed) tty_modes::end();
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
  std::fflush(stdout);
  static DecodedInput input;
  auto read = [](unsigned char* into, std::size_t room) {
    ssize_t n;
    do n = read_input(into, room);
    while (n < 0 && errno == EINTR);
    return n;
  };
  return static_cast<ssize_t>(input.take(buffer, size, g_typed, read));
}

// A stream buffer over a C stream, unbuffered on the C++ side for output,
// so that iostream and stdio output interleave in the order they were made.
//
// A flush of std::cout (std::endl, or the flush before std::cin reads)
// reaches the terminal at once; into a pipe or a file it stays in the C
// stream's buffer, which every console operation, every read of input and
// the end of the program write out anyway. A 200,000-line listing is then a
// few dozen writes instead of 200,000.
//
// For input it holds the one character last taken from the C stream, so a
// peek and the read that follows cost one call, not three.
class FileBuffer : public std::streambuf {
 public:
  FileBuffer(std::FILE* file, bool flush_at_sync) : file_(file), flush_at_sync_(flush_at_sync) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return putc_unlocked(c, file_) == EOF ? traits_type::eof() : c;
  }
  // Text that fits goes straight into the C stream's buffer, where the C
  // library's own putc would put it: only a fully buffered stream (a pipe,
  // a file) leaves room there, so a line-buffered terminal still goes
  // through fwrite and its flush at each line end. Either way the bytes
  // take their place in the one buffer that printf writes to as well.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::size_t size = static_cast<std::size_t>(n);
    if (file_->_IO_write_ptr != nullptr &&
        static_cast<std::size_t>(file_->_IO_write_end - file_->_IO_write_ptr) >= size) {
      std::memcpy(file_->_IO_write_ptr, s, size);
      file_->_IO_write_ptr += size;
      return n;
    }
    return static_cast<std::streamsize>(fwrite_unlocked(s, 1, size, file_));
  }
  int sync() override {
    if (!flush_at_sync_) return 0;
    return std::fflush(file_) == 0 ? 0 : -1;
  }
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
  bool flush_at_sync_;
  char held_ = 0;
};

// The buffers live to the very end of the process, past every destructor
// that may still flush std::cout.
alignas(FileBuffer) unsigned char out_storage[sizeof(FileBuffer)];
alignas(FileBuffer) unsigned char in_storage[sizeof(FileBuffer)];

}  // namespace

void install_streams() {
  signal(SIGPIPE, SIG_IGN);  // a closed reader ends output, not the program

  cookie_io_functions_t out_functions{};
  out_functions.write = out_write;
  std::FILE* out = fopencookie(nullptr, "w", out_functions);
  cookie_io_functions_t in_functions{};
  in_functions.read = in_read;
  std::FILE* in = fopencookie(nullptr, "r", in_functions);
  if (out == nullptr || in == nullptr) return;  // keep the plain streams

  g_typed = isatty(STDIN_FILENO) == 1;
  bool terminal = isatty(STDOUT_FILENO) == 1;
  std::setvbuf(out, nullptr, terminal ? _IOLBF : _IOFBF, kOutBuffer);
  std::fflush(stdout);
  stdout = out;
  stdin = in;
  std::cout.rdbuf(new (out_storage) FileBuffer(out, terminal));
  std::cin.rdbuf(new (in_storage) FileBuffer(in, true));
}

}  // namespace con
