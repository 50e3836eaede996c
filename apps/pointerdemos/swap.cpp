// The byte-by-byte exchange behind genswap.
#include "swap.h"

void swap(void* a, void* b, std::size_t size) {
  char* pa = static_cast<char*>(a);
  char* pb = static_cast<char*>(b);
  char tmp;
  for (std::size_t i = 0; i < size; i++) {
    // The byte from b is saved first, because the next line overwrites it.
    tmp = pb[i];
    pb[i] = pa[i];
    pa[i] = tmp;
  }
}
