// Standard input and output of a program, transcoded at the boundary: the
// streams' part of the platform contract (beside platform.h), which each
// platform's streams fulfil and the shared calls flush through.
#pragma once

namespace con {

// Writes out everything pending in std::cout and stdout.
void flush_all();

// This platform's part of flush_all(), after the C and C++ streams' own
// flushes: a buffer of its own, where it keeps one.
void flush_platform_streams();

// Puts this platform's transcoding streams in place (posix/streams.cpp,
// windows/streams.cpp, backends/web/streams.cpp); called once, before main.
void install_streams();

}  // namespace con
