// A vector grown by push_back in two runs of ten, its size reported after
// each, listed by index and then every element doubled in place.
#include <cstddef>
#include <iostream>
#include <vector>

#include "console.h"

namespace {

// One heading, then every element followed by a blank, on one line.
void PrintContents(const char* heading, const std::vector<int>& v) {
  std::cout << heading;
  for (int i = 0; static_cast<std::size_t>(i) < v.size(); i++) std::cout << v[i] << " ";
  std::cout << std::endl;
}

}  // namespace

int main() {
  std::vector<int> v;
  int i;

  std::cout << "Size = " << v.size() << std::endl;

  for (i = 0; i <= 9; i++) v.push_back(i);
  std::cout << "Size now = " << v.size() << std::endl;
  PrintContents("Current contents:\n", v);

  for (i = 0; i <= 9; i++) v.push_back(i + 10);
  std::cout << "Size now = " << v.size() << std::endl;
  PrintContents("Current contents:\n", v);

  for (i = 0; static_cast<std::size_t>(i) < v.size(); i++) v[i] = v[i] + v[i];
  PrintContents("Contents doubled:\n", v);

  con::system("pause");
  return 0;
}
