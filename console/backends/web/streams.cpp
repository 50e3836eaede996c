// The transcoding streams of a WebAssembly build: stdout and stdin pass
// through Windows-1251 <-> UTF-8 here, on their way to and from the page's
// terminal (or, under Node, the process's own standard streams).
//
// This C library's stdout and stdin cannot be assigned, so instead their
// FILEs get this file's read and write functions. The C++ standard streams
// of this library write and read through the same FILEs, so printf and
// std::cout share one buffer and keep their order.
#include <emscripten.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "core/backend.h"
#include "text/cp1251.h"
#include "text/decoded_input.h"
#include "text/streams.h"

// The page sets Module.conWrite and Module.conRead; without them (Node) the
// process's file descriptors 1 and 0 are used.
EM_JS(int, web_io_is_page, (), { return Module["conWrite"] ? 1 : 0; });

EM_JS(int, web_io_write, (const char* data, size_t size), {
  var bytes = HEAPU8.slice(data, data + size);
  if (Module["conWrite"]) {
    Module["conWrite"](bytes);
    return 0;
  }
  var fs = require("fs");
  var done = 0;
  while (done < bytes.length) {
    try {
      done += fs.writeSync(1, bytes, done, bytes.length - done);
    } catch (e) {
      if (e.code === "EAGAIN") continue;
      return -1;
    }
  }
  return 0;
});

EM_ASYNC_JS(int, web_io_read, (char* buffer, size_t size), {
  var bytes;
  if (Module["conRead"]) {
    bytes = await Module["conRead"](size);
  } else {
    var fs = require("fs");
    var raw = new Uint8Array(size);
    var n = 0;
    for (;;) {
      try {
        n = fs.readSync(0, raw, 0, size, null);
        break;
      } catch (e) {
        if (e.code === "EAGAIN") continue;
        n = 0;
        break;
      }
    }
    bytes = raw.subarray(0, n);
  }
  bytes = bytes.subarray(0, size);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

namespace con {
namespace {

// The head of this C library's FILE, up to the fields used here. install()
// checks the layout through setvbuf before anything relies on it.
struct FileHead {
  unsigned flags;
  unsigned char *rpos, *rend;
  int (*close)(std::FILE*);
  unsigned char *wend, *wpos;
  unsigned char* mustbezero_1;
  unsigned char* wbase;
  size_t (*read)(std::FILE*, unsigned char*, size_t);
  size_t (*write)(std::FILE*, const unsigned char*, size_t);
  off_t (*seek)(std::FILE*, off_t, int);
  unsigned char* buf;
  size_t buf_size;
};
constexpr unsigned kAtEnd = 16;    // the FILE's end-of-file flag
constexpr std::size_t kUnget = 8;  // room the C library keeps before buf

FileHead* head(std::FILE* file) { return reinterpret_cast<FileHead*>(file); }

bool g_page = false;

void send(const unsigned char* data, std::size_t size) {
  constexpr std::size_t kChunk = 4096;
  char utf8[3 * kChunk];
  for (std::size_t done = 0; done < size; done += kChunk) {
    std::size_t part = std::min(size - done, kChunk);
    std::size_t n = cp1251_to_utf8(reinterpret_cast<const char*>(data) + done, part, utf8);
    if (web_io_write(utf8, n) != 0) backend::end_for_closed_output();
  }
}

// Writes what the FILE holds and then `data`, as the C library's own
// write function does, and empties the FILE's buffer.
size_t out_write(std::FILE* file, const unsigned char* data, size_t size) {
  FileHead* f = head(file);
  send(f->wbase, static_cast<std::size_t>(f->wpos - f->wbase));
  send(data, size);
  f->wend = f->buf + f->buf_size;
  f->wpos = f->wbase = f->buf;
  return size;
}

// Up to `size` decoded bytes into `out`; 0 at the end of input, for this
// read only.
std::size_t decoded_read(unsigned char* out, std::size_t size) {
  static DecodedInput input;
  return input.take(reinterpret_cast<char*>(out), size, false,
                    [](unsigned char* into, std::size_t room) {
                      return web_io_read(reinterpret_cast<char*>(into), room);
                    });
}

// Fills `data` and then the FILE's buffer, as the C library's own read
// function does: the last byte of `data` comes from the buffer.
size_t in_read(std::FILE* file, unsigned char* data, size_t size) {
  flush_all();  // a prompt printed with printf must be seen before the read waits
  FileHead* f = head(file);
  std::size_t direct = size - (f->buf_size != 0 ? 1 : 0);
  std::size_t got = 0;
  if (direct > 0) {
    got = decoded_read(data, direct);
    if (got == 0) {
      f->flags |= kAtEnd;
      f->rpos = f->rend = f->buf;
      return 0;
    }
    if (f->buf_size == 0 || size - got > 1) return got;
  }
  std::size_t more = decoded_read(f->buf, f->buf_size);
  if (more == 0) {
    if (got == 0) f->flags |= kAtEnd;
    f->rpos = f->rend = f->buf;
    return got;
  }
  f->rpos = f->buf;
  f->rend = f->buf + more;
  data[got++] = *f->rpos++;
  return got;
}

char out_buffer[kUnget + (1 << 16)];
char in_buffer[kUnget + 4096];

// True when setvbuf placed the buffer where this file expects the FILE's
// buffer fields.
bool buffer_in_place(std::FILE* file, char* buffer, std::size_t size) {
  FileHead* f = head(file);
  return f->buf == reinterpret_cast<unsigned char*>(buffer) + kUnget &&
         f->buf_size == size - kUnget;
}

}  // namespace

void install_streams() {
  g_page = web_io_is_page() != 0;
  std::setvbuf(stdout, out_buffer, g_page ? _IOLBF : _IOFBF, sizeof out_buffer);
  std::setvbuf(stdin, in_buffer, _IOFBF, sizeof in_buffer);
  if (!buffer_in_place(stdout, out_buffer, sizeof out_buffer) ||
      !buffer_in_place(stdin, in_buffer, sizeof in_buffer))
    return;  // an unknown C library: keep the plain streams
  head(stdout)->write = out_write;
  head(stdin)->read = in_read;
  std::atexit(flush_all);  // the runtime's end does not flush stdout by itself
}

}  // namespace con
