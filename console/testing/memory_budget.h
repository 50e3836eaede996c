// The memory budget set from a test, so that a refusal can be reached with a
// small table; only tests include this (through console_testing).
#pragma once

namespace con {

// A budget of `bytes` from now on, in place of the machine's own.
void set_memory_budget(long long bytes);

}  // namespace con
