// The memory budget for a program's tables.
#include "budget.h"

#include <unistd.h>

namespace con {
namespace {

long long g_budget = -1;  // -1: half the machine's memory

}  // namespace

long long memory_budget() {
  if (g_budget >= 0) return g_budget;
  long long pages = sysconf(_SC_PHYS_PAGES);
  long long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 1LL << 29;
  return pages / 2 * page_size;
}

void set_memory_budget(long long bytes) { g_budget = bytes; }

}  // namespace con
