// A type-free swap: pairs of float, double and unsigned long exchanged byte
// by byte through untyped pointers.
#include <cstdio>

#include "console.h"
#include "swap.h"

int main() {
  float a = 10, b = 20;
  double c = 555, d = 777;
  unsigned long e = 2, f = 3;

  std::printf("a = %.3f, b = %.3f\n", static_cast<double>(a), static_cast<double>(b));
  swap(&a, &b, sizeof(float));
  std::printf("a = %.3f, b = %.3f\n", static_cast<double>(a), static_cast<double>(b));

  std::printf("c = %.3f, d = %.3f\n", c, d);
  swap(&c, &d, sizeof(double));
  std::printf("c = %.3f, d = %.3f\n", c, d);

  std::printf("e = %ld, f = %ld \n", static_cast<long>(e), static_cast<long>(f));
  swap(&e, &f, sizeof(unsigned long));
  std::printf("e = %ld, f = %ld \n", static_cast<long>(e), static_cast<long>(f));

  _getch();
  return 0;
}
