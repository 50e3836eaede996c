// The few facts about the machine that differ between operating systems;
// one source per system (platform_posix.cpp, platform_windows.cpp).
#pragma once

#include <string>

namespace con {

// The machine's physical memory in bytes, or 0 where it cannot be told.
long long physical_memory();

// The full path of the running program, with '/' between folders; empty
// where it cannot be told.
std::string running_program();

}  // namespace con
