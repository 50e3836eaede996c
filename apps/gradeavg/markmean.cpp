// Grade count and average: a checked count of grades from 2 to 6, how often
// each grade occurs, their average and the grades in the order typed.
#include <iostream>
#include <new>

#include "console.h"
#include "input.h"

int main() {
  con::system("chcp 1251");
  con::system("cls");

  int br[5] = {0, 0, 0, 0, 0};  // br[g - 2] counts the grades equal to g
  int i = 0;
  float sr = 0;
  int n = 0;

  // The count, asked again after "Грешка!" and a key until it is 2 to 30.
  // At the end of the input there is nothing to count: straight to the end.
  for (;;) {
    std::cout << "\n Въведете брой оценки <= 30: ";
    con::Answer answer = con::read_number(std::cin, n);
    if (answer == con::Answer::ended) {
      _getch();
      return 0;
    }
    if (answer == con::Answer::number && n > 1 && n <= 30) break;
    std::cout << "\n Грешка!";
    _getch();
  }

  int* oc = new (std::nothrow) int[n]();
  if (oc == nullptr) {
    std::cout << "\n Няма достатъчно памет за " << n << " оценки." << std::endl;
    _getch();
    return 0;
  }

  // Each grade prompt comes again, silently, until a grade from 2 to 6 is
  // typed. When the input ends first the grades are incomplete, so no counts
  // or average are shown for them.
  bool complete = true;
  while (i < n) {
    std::cout << " Оценка [" << i + 1 << "]: ";
    con::Answer answer = con::read_number(std::cin, oc[i]);
    if (answer == con::Answer::ended) {
      complete = false;
      break;
    }
    if (answer == con::Answer::number && oc[i] > 1 && oc[i] <= 6) {
      sr += static_cast<float>(oc[i]);
      br[oc[i] - 2]++;
      i++;
    }
  }

  if (complete) {
    for (int g = 2; g <= 6; ++g) std::cout << "\n Брой оценки (" << g << "): " << br[g - 2];
    float average = sr / static_cast<float>(n);
    std::cout << "\n\n Средният успех е: " << average;
    std::cout << "\n\n Оценките в масива са: \n";
    for (int k = 0; k < n; ++k) std::cout << " " << oc[k];
    std::cout << std::endl;
  }

  delete[] oc;
  _getch();
  return 0;
}
