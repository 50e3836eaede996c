// The output half of the transcoding pump (the input half is DecodedInput,
// in the header).
#include "text/transcode.h"

#include "core/backend.h"

namespace con {

void write_utf8(const char* data, std::size_t size, bool (*write)(const char*, std::size_t)) {
  // Static, not on the stack: this also runs from the C library's last
  // flush at the very end of the process, and on a pump thread.
  constexpr std::size_t kChunk = 1 << 16;
  static char utf8[3 * kChunk];
  for (std::size_t done = 0; done < size; done += kChunk) {
    std::size_t part = size - done < kChunk ? size - done : kChunk;
    if (!write(utf8, cp1251_to_utf8(data + done, part, utf8))) backend::end_for_closed_output();
  }
}

}  // namespace con
