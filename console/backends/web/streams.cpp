// The transcoding streams of the page's programs (wasm32-wasi): the C
// library's stdout, stderr and stdin stay as they are, and what they hand
// to the system for descriptors 1, 2 and 0 passes through Windows-1251 <->
// UTF-8 here, on its way to and from plain WASI descriptors: the page's
// terminal through its runtime (web/runtime/), or a process's standard
// streams under Node. printf and std::cout share stdout's buffer and keep
// their order; standard error has no buffer, and each write of it sends
// what standard output holds first, so the two show in the order they
// were written.
//
// The C library's streams reach the system through writev, readv and
// read; the layer's own (with write) take their place in the link, and
// every other descriptor goes to the system as it stands.
#include <sys/uio.h>
#include <unistd.h>
#include <wasi/api.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/streams.h"
#include "text/transcode.h"

namespace con {
namespace {

// Writes all of `data` to descriptor `fd`; false when it cannot.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    __wasi_ciovec_t piece{reinterpret_cast<const std::uint8_t*>(data), size};
    __wasi_size_t n = 0;
    __wasi_errno_t error = __wasi_fd_write(fd, &piece, 1, &n);
    if (error != 0 || n == 0) {
      errno = error != 0 ? error : EIO;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

bool send(const char* utf8, std::size_t size) { return write_all(STDOUT_FILENO, utf8, size); }

// Standard error without a reader loses the message, not the program.
bool send_error(const char* utf8, std::size_t size) {
  write_all(STDERR_FILENO, utf8, size);
  return true;
}

// One read of descriptor 0: what was typed (a line, on the page), 0 at the
// end of input, less at an error.
long read_typed(unsigned char* into, std::size_t room) {
  __wasi_iovec_t piece{into, room};
  __wasi_size_t n = 0;
  if (__wasi_fd_read(STDIN_FILENO, &piece, 1, &n) != 0) return -1;
  return static_cast<long>(n);
}

DecodedInput& input() {
  static DecodedInput decoded;
  return decoded;
}

}  // namespace

void flush_platform_streams() {}  // stdout's own buffer is the only one

// At a terminal (the page's, whose descriptors are character devices)
// stdout goes out at each line end; into a pipe or a file when its buffer
// is full, at a read or a console operation (flush_all), and at the end.
void install_streams() {
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, sizeof out_buffer);
}

}  // namespace con

extern "C" {

ssize_t writev(int fd, const struct iovec* buffers, int count) {
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) {
    const char* data = static_cast<const char*>(buffers[i].iov_base);
    std::size_t size = buffers[i].iov_len;
    if (size == 0) continue;
    if (fd == STDOUT_FILENO) {
      con::write_utf8(data, size, con::send);  // ends the program if nobody reads
    } else if (fd == STDERR_FILENO) {
      if (total == 0) con::flush_all();
      con::write_utf8(data, size, con::send_error);
    } else if (!con::write_all(fd, data, size)) {
      if (total == 0) return -1;
      break;
    }
    total += size;
  }
  return static_cast<ssize_t>(total);
}

// Decoded bytes into the first buffers, waiting for typed ones only while
// there are none yet: a read hands over what has been typed, as a
// terminal's does. None typed is the end, for this read.
ssize_t readv(int fd, const struct iovec* buffers, int count) {
  if (fd != STDIN_FILENO) {
    __wasi_size_t n = 0;
    __wasi_errno_t error =
        __wasi_fd_read(fd, reinterpret_cast<const __wasi_iovec_t*>(buffers), count, &n);
    if (error != 0) {
      errno = error;
      return -1;
    }
    return static_cast<ssize_t>(n);
  }
  con::flush_all();  // a prompt printed with printf must be seen first
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) {
    char* out = static_cast<char*>(buffers[i].iov_base);
    std::size_t size = buffers[i].iov_len;
    if (size == 0) continue;
    std::size_t n = total == 0 ? con::input().take(out, size, false, con::read_typed)
                               : con::input().take_held(out, size);
    total += n;
    if (n < size) break;
  }
  return static_cast<ssize_t>(total);
}

ssize_t write(int fd, const void* data, size_t size) {
  iovec buffer{const_cast<void*>(data), size};
  return writev(fd, &buffer, 1);
}

ssize_t read(int fd, void* into, size_t size) {
  iovec buffer{into, size};
  return readv(fd, &buffer, 1);
}

}  // extern "C"
