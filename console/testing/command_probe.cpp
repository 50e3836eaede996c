// A test program: runs every line of its input as a console command and
// prints what the command returned.
#include <cstdio>
#include <iostream>
#include <string>

#include "console.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    int result = con::system(line.c_str());
    std::cout << "[" << result << "]\n";
  }
  return 0;
}
