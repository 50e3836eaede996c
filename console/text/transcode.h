// The one transcoding pump of the streams of every platform (Linux,
// Windows, WebAssembly): output on its way out, Windows-1251 turned into
// UTF-8 and written; input on its way in, read as UTF-8 in pieces of any
// size, handed out as Windows-1251 in pieces of any size, however the
// pieces cut a letter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "text/cp1251.h"

namespace con {

// Writes the Windows-1251 text `data` as UTF-8 through `write(utf8, size)`,
// a large piece at a time. A write that fails means that the output has no
// reader any more: the program then ends quietly, as a pipeline expects
// (backend::end_for_closed_output). One caller at a time: the stream's own
// flush, or the one thread that pumps it.
void write_utf8(const char* data, std::size_t size, bool (*write)(const char*, std::size_t));

class DecodedInput {
 public:
  // Up to `size` decoded bytes into `out`, with `read(into, room)` (the
  // count of bytes read, 0 or less at the end) for more when none is left;
  // 0 at the end of input, which holds for this call only: at a terminal or
  // on a page the user may type on once the program clears the stream's end
  // mark. `typed`: see utf8_to_cp1251.
  template <typename Read>
  std::size_t take(char* out, std::size_t size, bool typed, Read read) {
    for (;;) {
      if (std::size_t n = take_held(out, size)) return n;
      auto n = read(room(), room_size());
      bool ended = n <= 0;
      if (arrived(ended ? 0 : static_cast<std::size_t>(n), ended, typed) == 0 && ended) return 0;
    }
  }

  // The same in steps, for a reader that waits outside (the page): what is
  // decoded and not yet taken, up to `size` bytes into `out` (0: none)...
  std::size_t take_held(char* out, std::size_t size) {
    std::size_t n = std::min(size, to_ - from_);
    std::memcpy(out, decoded_ + from_, n);
    from_ += n;
    return n;
  }
  // ...where more input goes, once all that is held has been taken...
  unsigned char* room() { return raw_ + held_; }
  std::size_t room_size() const { return sizeof raw_ - held_; }
  // ...and `n` bytes of it arrived there (`ended`: at the end of input,
  // where what is left of a letter is decoded as it stands); returns how
  // many decoded bytes are now held.
  std::size_t arrived(std::size_t n, bool ended, bool typed) {
    held_ += n;
    std::size_t used = 0;
    from_ = 0;
    to_ = utf8_to_cp1251(raw_, held_, ended, decoded_, &used, typed);
    std::memmove(raw_, raw_ + used, held_ - used);
    held_ -= used;
    return to_;
  }

 private:
  unsigned char raw_[4096] = {};
  std::size_t held_ = 0;  // undecoded bytes at the start of raw_
  char decoded_[sizeof raw_] = {};
  std::size_t from_ = 0, to_ = 0;  // what is left of decoded_
};

}  // namespace con
