// The memory budget as the machine gives it, behind memory_budget()
// (include/budget.h). memory_budget() stands alone in memory_budget.cpp, so
// that a test's own (testing/memory_budget.cpp, linked only into tests)
// takes its place at link time and no program carries a way to change it.
#pragma once

namespace con {

// Half the machine's memory (512 MiB where it cannot be told), or 1 MiB in
// a build for fuzzing (SUITE_SMALL_BUDGET).
long long machine_memory_budget();

}  // namespace con
