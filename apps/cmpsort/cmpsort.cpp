// The comparator sort: ten numbers sorted in the order the user picks.
#include <iomanip>
#include <iostream>

#include "bubble.h"
#include "console.h"
#include "input.h"

int main() {
  const int arraySize = 10;
  int a[arraySize] = {2, 6, 4, 8, 10, 12, 89, 68, 45, 37};
  // Anything but 1 sorts descending, so does an answer that is no number.
  int order = 2;
  int counter = 0;

  std::cout << "\n You have the pleasure to use Bubble Sort algorithm \n\n";
  std::cout << "Enter 1 to sort in ascending order,\n"
            << "Enter 2 to sort in descending order: ";
  con::read_number(std::cin, order);
  std::cout << "\nData items in original order\n";
  for (counter = 0; counter < arraySize; ++counter) std::cout << std::setw(4) << a[counter];

  if (order == 1) {
    bubble(a, arraySize, ascending);
    std::cout << "\nData items in ascending order\n";
  } else {
    bubble(a, arraySize, descending);
    std::cout << "\nData items in descending order\n";
  }
  for (counter = 0; counter < arraySize; ++counter) std::cout << std::setw(4) << a[counter];
  std::cout << std::endl;

  con::system("pause");
  return 0;
}
