// Standard input and output of a program, transcoded at the boundary.
#pragma once

namespace con {

// Writes out everything pending in std::cout and stdout.
void flush_all();

}  // namespace con
