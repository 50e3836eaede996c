// A test program: standard output and standard error written in turn,
// through every call a lesson may use for either, no line ended before the
// next write but the last two. With PROBE_STOPPED set in its environment,
// it writes three lines at once, the last one unfinished, and is stopped
// by a signal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

int main() {
  if (std::getenv("PROBE_STOPPED") != nullptr) {
    std::cout << "първи\nвтори\nтрети";
    std::raise(SIGTERM);
  }
  std::cout << "1 изход ";
  std::cerr << "2 грешка ";
  std::printf("3 printf ");
  std::fprintf(stderr, "4 fprintf ");
  std::cout << "5 ";
  std::clog << "6 clog ";
  std::fputs("7 край\n", stderr);
  std::cout << "8 край" << std::endl;
  return 0;
}
