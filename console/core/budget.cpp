// The memory budget for a program's tables and blocks.
#include "budget.h"

#include "core/machine_budget.h"
#include "core/platform.h"

#include <cstddef>
#include <limits>

namespace con {
namespace {

// What one row costs the allocator beyond its cells.
constexpr long long kRowOverhead = 16;

constexpr long long kIntMax = std::numeric_limits<int>::max();

}  // namespace

long long machine_memory_budget() {
#ifdef SUITE_SMALL_BUDGET
  return 1LL << 20;
#else
  long long bytes = physical_memory();
  if (bytes <= 0) return 1LL << 29;
  return bytes / 2;
#endif
}

bool table_fits(long long rows, long long columns) {
  if (rows < 0 || columns < 0 || rows > kIntMax || columns > kIntMax) return false;
  // Computed so that it cannot overflow.
  long long budget = memory_budget();
  long long per_row = static_cast<long long>(sizeof(int*)) + kRowOverhead;
  long long rows_counted = rows > 0 ? rows : 1;
  if (budget / rows_counted < per_row) return false;
  return columns <= (budget / rows_counted - per_row) / static_cast<long long>(sizeof(int));
}

bool block_fits(long long count) {
  if (count < 0 || count > kIntMax) return false;
  if (static_cast<unsigned long long>(count) >
      std::numeric_limits<std::size_t>::max() / sizeof(int))
    return false;
  return count <= memory_budget() / static_cast<long long>(sizeof(int));
}

}  // namespace con
