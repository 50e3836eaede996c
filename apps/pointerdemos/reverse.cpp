// The two-cursor reversal behind tailprint.
#include "reverse.h"

#include <cstdlib>
#include <cstring>

char* ReverseCopy(const char* str2) {
  int len = static_cast<int>(std::strlen(str2));
  char* str1 = static_cast<char*>(std::malloc(static_cast<std::size_t>(len) + 1));
  if (str1 == nullptr) return nullptr;  // no memory: nothing is written through a null pointer

  // The read cursor starts just past the last character and steps back
  // before each read, so it never points before the start of str2.
  char* s1 = str1;
  const char* s2 = str2 + len;
  while (s2 != str2) {
    --s2;
    *s1 = *s2;
    ++s1;
  }
  *s1 = '\0';
  return str1;
}
