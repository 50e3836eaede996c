// The transcoding streams of a WebAssembly build: what the C library writes
// to descriptor 1 and reads from descriptor 0 passes through Windows-1251
// <-> UTF-8 here, on its way to and from the page's terminal (or, under
// Node, the process's own standard streams).
//
// The C library's stdout and stdin stay as they are; their descriptors'
// reads and writes come here through streams.js, so printf and std::cout
// share stdout's buffer and keep their order, and a read waits on the page
// without holding it.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "text/streams.h"
#include "text/transcode.h"

// The page sets Module.conWrite; without it (Node) the process's file
// descriptor 1 is used.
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

namespace con {
namespace {

bool send(const char* utf8, std::size_t size) { return web_io_write(utf8, size) == 0; }

DecodedInput& input() {
  static DecodedInput decoded;
  return decoded;
}

}  // namespace

void flush_platform_streams() {}  // stdout's own buffer is the only one

void install_streams() {
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, web_io_is_page() != 0 ? _IOLBF : _IOFBF, sizeof out_buffer);
  std::atexit(flush_all);  // the runtime's end does not flush stdout by itself
}

}  // namespace con

// Called by streams.js.
extern "C" {

// What the C library writes to descriptor 1.
EMSCRIPTEN_KEEPALIVE void con_web_write(const char* data, std::size_t size) {
  con::write_utf8(data, size, con::send);
}

// Before a read waits: a prompt printed with printf must be seen first.
EMSCRIPTEN_KEEPALIVE void con_web_before_read() { con::flush_all(); }

// The steps of a read of descriptor 0 (DecodedInput): decoded bytes held,
// where the next typed bytes go and how many fit, and their arrival (none:
// the end of input, for this read).
EMSCRIPTEN_KEEPALIVE std::size_t con_web_take(char* out, std::size_t size) {
  return con::input().take_held(out, size);
}
EMSCRIPTEN_KEEPALIVE unsigned char* con_web_room() { return con::input().room(); }
EMSCRIPTEN_KEEPALIVE std::size_t con_web_room_size() { return con::input().room_size(); }
EMSCRIPTEN_KEEPALIVE std::size_t con_web_arrived(std::size_t n) {
  return con::input().arrived(n, n == 0, false);
}

}  // extern "C"
