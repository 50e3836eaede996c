// How much memory one table or array of a program may take.
#pragma once

namespace con {

// Bytes: half the machine's memory. The scripted backend sets a small
// budget instead, so that tests and fuzzing, which model a small machine,
// meet a huge request as refused rather than as minutes of work.
long long memory_budget();
void set_memory_budget(long long bytes);

}  // namespace con
