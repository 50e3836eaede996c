// An array of five two-int objects walked by a pointer: each object's
// values and address, one object size apart.
#include <iomanip>
#include <iostream>

#include "console.h"

class samp {
 public:
  samp(int n, int m) : a(n), b(m) {}
  int get_a() const { return a; }
  int get_b() const { return b; }

 private:
  int a;
  int b;
};

static_assert(sizeof(samp) == 8, "a samp is its two ints and nothing more");

int main() {
  samp ob[5] = {samp(1, 2), samp(3, 4), samp(5, 6), samp(7, 8), samp(999, 1000)};
  samp* p;
  int i;

  p = ob;
  std::cout << "\n The size of every variable in object is " << sizeof(int) << " bytes.";
  std::cout << "\n The values in every object of array are:" << std::endl;
  std::cout << "value a  value b  address \n";
  for (i = 0; i < 5; i++) {
    std::cout << std::setw(5) << p->get_a();
    std::cout << std::setw(9) << p->get_b();
    std::cout << "    " << static_cast<const void*>(p) << "\n";
    p++;
  }
  std::cout << "\n";

  con::system("pause");
  return 0;
}
