// A greeting: one typed line read into a string and printed back.
#include <iostream>
#include <string>

#include "console.h"

int main() {
  std::string name;
  std::cout << "Your name: ";
  // At the end of the input there is no name to greet.
  if (!std::getline(std::cin, name)) name = "stranger";
  std::cout << "Hello, " << name << "!\n";
  con::system("pause");
  return 0;
}
