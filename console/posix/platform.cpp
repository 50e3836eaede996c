// The machine facts on Linux and other POSIX systems.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <initializer_list>

#include "core/platform.h"

namespace con {

long long physical_memory() {
  long long pages = sysconf(_SC_PHYS_PAGES);
  long long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return pages * page_size;
}

// POSIX has no call for it: the kernel's own link to the running program
// tells it, Linux's (whatever its C library), NetBSD's, or FreeBSD's where
// its /proc is mounted. Without one the program is not told, and its files
// are looked for in the current folder only.
std::string running_program() {
  for (const char* link : {"/proc/self/exe", "/proc/curproc/exe", "/proc/curproc/file"}) {
    char path[PATH_MAX];
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0) return std::string(path, static_cast<std::size_t>(n));
  }
  return "";
}

// Nanoseconds on CLOCK_MONOTONIC.
std::int64_t deadline_after(unsigned long milliseconds) {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec +
         static_cast<std::int64_t>(milliseconds) * 1000000;
}

// The deadline is an absolute time on the clock deadline_after() reads, so a sleep resumed after a
// signal still ends on time. A deadline of 2,500,000,000 splits into 2 s and 500,000,000 ns.
void sleep_until(std::int64_t deadline) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(deadline / 1000000000);
  t.tv_nsec = static_cast<long>(deadline % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

RegularFile::RegularFile(const char* path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  // Kept before the type check, so the destructor also closes a descriptor that turns out not to
  // be a regular file.
  handle_ = fd;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    open_ = true;
    size_ = static_cast<std::size_t>(info.st_size);
  }
}

RegularFile::~RegularFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool RegularFile::read_at(std::size_t at, std::size_t n, unsigned char* out) const {
  if (!open_) return false;
  while (n > 0) {
    ssize_t got = pread(static_cast<int>(handle_), out, n, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before n bytes were read: that is a failure too, and `out` may be
    // partly filled.
    if (got <= 0) return false;
    out += got;
    at += static_cast<std::size_t>(got);
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace con
