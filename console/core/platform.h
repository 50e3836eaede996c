// The few facts about the machine that differ between operating systems;
// one source per system (posix/platform.cpp, windows/platform.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace con {

// The machine's physical memory in bytes, or 0 where it cannot be told.
long long physical_memory();

// The full path of the running program, with '/' between folders; empty
// where it cannot be told.
std::string running_program();

// A moment on the machine's steady clock, `milliseconds` from now, in the
// clock's own units.
std::int64_t deadline_after(unsigned long milliseconds);
// Returns at `deadline` (from deadline_after), however often interrupted.
void sleep_until(std::int64_t deadline);

// A regular file opened for reading without waiting. What was opened is
// checked, not the name: a FIFO or a device put in its place is refused
// (is_open() false) and never read.
class RegularFile {
 public:
  explicit RegularFile(const char* path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool is_open() const { return open_; }
  std::size_t size() const { return size_; }
  // The `n` bytes from offset `at` into `out`; false on an error or where
  // the file ends first.
  bool read_at(std::size_t at, std::size_t n, unsigned char* out) const;

 private:
  std::intptr_t handle_ = -1;
  bool open_ = false;
  std::size_t size_ = 0;
};

}  // namespace con
