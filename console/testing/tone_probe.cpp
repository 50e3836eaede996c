// A test program on the terminal backend: plays the tones named on its
// command line (FREQUENCY MS ...) and prints how long each Beep took.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console.h"

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    auto start = std::chrono::steady_clock::now();
    Beep(static_cast<DWORD>(std::atoi(argv[i])), static_cast<DWORD>(std::atoi(argv[i + 1])));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    std::printf("%.1f\n", ms);
  }
  return 0;
}
