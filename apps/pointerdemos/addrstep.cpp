// Pointer arithmetic: addresses stepped by whole elements, array names as
// pointers, the element count between two pointers and their comparison.
// An address is printed as the pointer's unsigned decimal value: "%llu"
// with the pointer taken as an unsigned long long, which holds an address
// on every platform.
#include <cstdio>

#include "console.h"

int main() {
  con::system("chcp 1251");

  int arri[4] = {10, 20, 30, 40};
  int* pi1 = arri;
  int* pi2;
  int index;
  float arrf[4];
  float* pf = arrf;

  std::printf("\n  Увеличение на указатели\n\n");
  for (index = 0; index <= 3; index++) {
    std::printf("Указатели + %d: %llu\t", index, (unsigned long long)(pi1 + index));
    std::printf("%llu\n", (unsigned long long)(pf + index));
  }

  std::printf("\n  Операции с указатели\n");
  std::printf("\n arri + 2 = %llu ", (unsigned long long)(arri + 2));
  std::printf("&arri[2] = %llu\n", (unsigned long long)&arri[2]);
  std::printf("\n *(arri+2) = %d  arri[2] = %d  pi1[2] = %d\n", *(arri + 2), arri[2], pi1[2]);
  std::printf("\n *arri+2 = %d\n", *arri + 2);

  std::printf("\npi1 = %llu ", (unsigned long long)pi1);
  std::printf("*pi1 = %d ", *pi1);
  std::printf("&pi1 = %llu ", (unsigned long long)&pi1);
  pi1++;
  std::printf("\npi1 = %llu ", (unsigned long long)pi1);
  std::printf("*pi1 = %d ", *pi1);
  std::printf("&pi1 = %llu ", (unsigned long long)&pi1);

  pi2 = arri + 3;
  std::printf("\npi2 = %llu ", (unsigned long long)pi2);
  std::printf("*pi2 = %d ", *pi2);
  std::printf("&pi2 = %llu ", (unsigned long long)&pi2);

  std::printf("\n\n Броят на елементите между pi2 и pi1 е %d.\n", static_cast<int>(pi2 - pi1 + 1));
  if (pi1 < pi2) std::printf("\n%d се намира преди %d.\n", *pi1, *pi2);

  pi2++;
  // Reading past the last element is undefined: 0 is shown in its place.
  const int past_end = 0;
  std::printf("\npi2 = %llu ", (unsigned long long)pi2);
  std::printf("*pi2 = %d ", past_end);
  std::printf("&pi2 = %llu ", (unsigned long long)&pi2);

  _getch();
  return 0;
}
