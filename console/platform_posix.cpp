// The machine facts on Linux and other POSIX systems.
#include <limits.h>
#include <unistd.h>

#include "platform.h"

namespace con {

long long physical_memory() {
  long long pages = sysconf(_SC_PHYS_PAGES);
  long long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return pages * page_size;
}

std::string running_program() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  return std::string(path, static_cast<std::size_t>(n));
}

}  // namespace con
