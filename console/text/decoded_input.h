// Input on its way in: read as UTF-8 in pieces of any size, handed out as
// Windows-1251 in pieces of any size, however the pieces cut a letter.
// Shared by the streams of Linux and of WebAssembly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "text/cp1251.h"

namespace con {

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
      if (from_ < to_) {
        std::size_t n = std::min(size, to_ - from_);
        std::memcpy(out, decoded_ + from_, n);
        from_ += n;
        return n;
      }
      auto n = read(raw_ + held_, sizeof raw_ - held_);
      bool ended = n <= 0;
      if (!ended) held_ += static_cast<std::size_t>(n);
      std::size_t used = 0;
      from_ = 0;
      to_ = utf8_to_cp1251(raw_, held_, ended, decoded_, &used, typed);
      std::memmove(raw_, raw_ + used, held_ - used);
      held_ -= used;
      if (to_ == 0 && ended) return 0;
    }
  }

 private:
  unsigned char raw_[4096] = {};
  std::size_t held_ = 0;  // undecoded bytes at the start of raw_
  char decoded_[sizeof raw_] = {};
  std::size_t from_ = 0, to_ = 0;  // what is left of decoded_
};

}  // namespace con
