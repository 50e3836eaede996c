// What the streams of every platform share: they are put in place before
// main (and before any other part of the layer runs), then the backend
// starts, and one call writes out all that is pending in either stream.
#include <cstdio>
#include <iostream>

#include "core/backend.h"
#include "core/streams.h"

namespace con {
namespace {

// std::cout must exist before its buffer, or the descriptors behind it,
// change.
std::ios_base::Init g_ios_init;

struct Installer {
  Installer() {
    install_streams();
    backend::init();
  }
} g_installer;

}  // namespace

void flush_all() {
  std::cout.flush();
  std::fflush(stdout);
  flush_platform_streams();
}

}  // namespace con
