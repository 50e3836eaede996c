// Pointer arithmetic: addresses stepped by whole elements, array names as
// pointers, the element count between two pointers and their comparison.
// Addresses are printed as the pointer's full unsigned decimal value.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "console.h"

namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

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
    std::printf("Указатели + %d: %" PRIuPTR "\t", index, Address(pi1 + index));
    std::printf("%" PRIuPTR "\n", Address(pf + index));
  }

  std::printf("\n  Операции с указатели\n");
  std::printf("\n arri + 2 = %" PRIuPTR " ", Address(arri + 2));
  std::printf("&arri[2] = %" PRIuPTR "\n", Address(&arri[2]));
  std::printf("\n *(arri+2) = %d  arri[2] = %d  pi1[2] = %d\n", *(arri + 2), arri[2], pi1[2]);
  std::printf("\n *arri+2 = %d\n", *arri + 2);

  std::printf("\npi1 = %" PRIuPTR " ", Address(pi1));
  std::printf("*pi1 = %d ", *pi1);
  std::printf("&pi1 = %" PRIuPTR " ", Address(&pi1));
  pi1++;
  std::printf("\npi1 = %" PRIuPTR " ", Address(pi1));
  std::printf("*pi1 = %d ", *pi1);
  std::printf("&pi1 = %" PRIuPTR " ", Address(&pi1));

  pi2 = arri + 3;
  std::printf("\npi2 = %" PRIuPTR " ", Address(pi2));
  std::printf("*pi2 = %d ", *pi2);
  std::printf("&pi2 = %" PRIuPTR " ", Address(&pi2));

  std::printf("\n\n Броят на елементите между pi2 и pi1 е %d.\n", static_cast<int>(pi2 - pi1 + 1));
  if (pi1 < pi2) std::printf("\n%d се намира преди %d.\n", *pi1, *pi2);

  // pi2 now stands just past the last element, which is not there to be
  // read: the value shown in its place is 0.
  pi2++;
  const int past_end = 0;
  std::printf("\npi2 = %" PRIuPTR " ", Address(pi2));
  std::printf("*pi2 = %d ", past_end);
  std::printf("&pi2 = %" PRIuPTR " ", Address(&pi2));

  _getch();
  return 0;
}
