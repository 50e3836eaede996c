// Times the console layer's pauses and tones from inside a program on the
// terminal backend, as the programs call them:
//   pause_probe sleep MS COUNT       COUNT pauses of MS milliseconds
//   pause_probe beep FREQ MS COUNT   COUNT tones of MS milliseconds
// Prints the overshoot of each call over its length, in microseconds, one
// a line, after the last call (so that printing costs no call its time).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console.h"

int main(int argc, char** argv) {
  bool beep = argc == 5 && std::strcmp(argv[1], "beep") == 0;
  bool sleep = argc == 4 && std::strcmp(argv[1], "sleep") == 0;
  if (!beep && !sleep) {
    std::printf("usage: pause_probe sleep MS COUNT | beep FREQ MS COUNT\n");
    return 0;
  }
  DWORD frequency = beep ? static_cast<DWORD>(std::atol(argv[2])) : 0;
  DWORD ms = static_cast<DWORD>(std::atol(argv[beep ? 3 : 2]));
  int count = std::atoi(argv[beep ? 4 : 3]);
  std::vector<double> overshoot;
  for (int i = 0; i < count; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (beep)
      Beep(frequency, ms);
    else
      Sleep(ms);
    auto took = std::chrono::steady_clock::now() - start;
    overshoot.push_back(std::chrono::duration<double, std::micro>(took).count() - ms * 1000.0);
  }
  for (double us : overshoot) std::printf("%.1f\n", us);
  return 0;
}
