// The memory budget for a program's tables.
#include "budget.h"

#include "platform.h"

namespace con {
namespace {

long long g_budget = -1;  // -1: half the machine's memory

}  // namespace

long long memory_budget() {
  if (g_budget >= 0) return g_budget;
  long long bytes = physical_memory();
  if (bytes <= 0) return 1LL << 29;
  return bytes / 2;
}

void set_memory_budget(long long bytes) { g_budget = bytes; }

}  // namespace con
