// The memory budget of a test: the machine's until the test sets one. Linked
// into tests as an object (console_testing), so it stands in for
// core/memory_budget.cpp, which the linker then never takes from the
// library; a program links no such setter.
#include "budget.h"

#include "core/machine_budget.h"
#include "memory_budget.h"

namespace con {
namespace {

long long g_budget = -1;  // -1: the machine's own

}  // namespace

long long memory_budget() { return g_budget >= 0 ? g_budget : machine_memory_budget(); }

void set_memory_budget(long long bytes) { g_budget = bytes; }

}  // namespace con
