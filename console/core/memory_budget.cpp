// The programs' memory budget: the machine's. Alone in its file, so that a
// test links a budget of its own in its place (testing/memory_budget.cpp).
#include "budget.h"

#include "core/machine_budget.h"

namespace con {

long long memory_budget() { return machine_memory_budget(); }

}  // namespace con
