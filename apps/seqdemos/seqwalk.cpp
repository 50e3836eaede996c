// A vector of ten ints walked by index, then, after three pop_back calls,
// by iterator from begin to end and from end back to begin.
#include <iostream>
#include <vector>

#include "console.h"

int main() {
  std::vector<int> v;
  int i;

  for (i = 0; i <= 9; i++) v.push_back(i);

  std::cout << "Access by index \n";
  std::cout << "Current contents:\n";
  // The bound is the constant 9: all ten elements are still there.
  for (i = 0; i <= 9; i++) std::cout << v[i] << "  ";
  std::cout << "\n" << std::endl;

  for (i = 1; i <= 3; i++) v.pop_back();

  std::vector<int>::iterator p;

  std::cout << "Access by iterator - after 3 pop_back() \n";
  std::cout << "Current contents-from begin to end: \n";
  p = v.begin();
  while (p != v.end()) {
    std::cout << *p << "  ";
    p++;
  }
  std::cout << "\n" << std::endl;

  std::cout << "Current contents-from end to begin: \n";
  // Step back before the access, so end() itself is never dereferenced.
  p = v.end();
  while (p != v.begin()) {
    p--;
    std::cout << *p << "  ";
  }
  std::cout << "\n" << std::endl;

  con::system("pause");
  return 0;
}
