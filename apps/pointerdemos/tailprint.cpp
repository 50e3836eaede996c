// Character pointers: a string and its copy reversed into a block of its
// own size. The block is kept to the end of the program.
#include <cstdio>

#include "console.h"
#include "reverse.h"

int main() {
  char str2[18] = " This is a string";
  char* str1 = ReverseCopy(str2);

  std::printf("\n %s", " This is the original: ");
  std::printf(" str2 = %s", str2);
  std::printf("\n\n %s", " And this is the reversing string: ");
  if (str1 != nullptr)
    std::printf(" str1 = %s", str1);
  else
    std::printf(" Not enough memory for the reversed copy.");

  _getch();
  return 0;
}
