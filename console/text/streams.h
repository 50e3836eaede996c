// Standard input and output of a program, transcoded at the boundary.
#pragma once

namespace con {

// Writes out everything pending in std::cout and stdout.
void flush_all();

// Puts this platform's transcoding streams in place (streams.cpp,
// streams_windows.cpp, web_streams.cpp); called once, before main.
void install_streams();

}  // namespace con
