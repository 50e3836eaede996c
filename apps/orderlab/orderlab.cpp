// The sorting workbench: a menu over one growing array of integers, which
// it fills, lists, empties and sorts with any of six sorting functions.
#include <clocale>
#include <cstdlib>
#include <iostream>

#include "console.h"
#include "input.h"
#include "numberstore.h"
#include "sorting.h"

namespace {

const char kMenu[] =
    "***************** Меню ******************\n"
    "*  1. Добавяне на числа в масива        *\n"
    "*  2. Изчистване на масива              *\n"
    "*  3. Извеждане на числата от масива    *\n"
    "*****************************************\n"
    "* Изберете алгоритъм за сортиране на    *\n"
    "* масив от цели числа.                  *\n"
    "*****************************************\n"
    "*  4. Exchange Sort                     *\n"
    "*  5. Bubble Sort                       *\n"
    "*  6. Cocktail Sort                     *\n"
    "*  7. Insertion Sort                    *\n"
    "*  8. Selection Sort                    *\n"
    "*  9. Shell Sort                        *\n"
    "* 10. Изход                             *\n"
    "*****************************************\n";

const char kClosingBox[] =
    "\n"
    "******************************\n"
    "* Автор: Примерин Тестовски  *\n"
    "* Специалност: ЗЕВ           *\n"
    "* Група: 2Б                  *\n"
    "* Курс: 1                    *\n"
    "* Факултетен номер: 40517845 *\n"
    "* 10.3.2017                  *\n"
    "******************************\n"
    "\n"
    " Натиснете произволен клавиш, за да излезете...\n";

const char kNoNumbers[] = "Няма въведени числа в масива.";

// The menu choice, 1 to 10, asked again for anything else. The end of the
// input chooses 10, the exit.
int ReadChoice() {
  int c = 0;
  for (;;) {
    std::cout << "Въведете вашия избор: ";
    con::Answer answer = con::read_number(std::cin, c);
    if (answer == con::Answer::ended) return 10;
    if (answer == con::Answer::number && c > 0 && c <= 10) return c;
  }
}

// The count of numbers to add, asked again when it is not a number; false
// at the end of the input.
bool ReadCount(int& count) {
  for (;;) {
    std::cout << "Въведете брой числа за добавяне: ";
    con::Answer answer = con::read_number(std::cin, count);
    if (answer == con::Answer::number) return true;
    if (answer == con::Answer::ended) return false;
  }
}

// a or d, one character at a time, leading blanks skipped; false at the end
// of the input.
bool ReadDirection(char& m) {
  do {
    std::cout << "Възходящо/Низходящо (a/d): ";
    if (!(std::cin >> m)) return false;
  } while (m != 'a' && m != 'd');
  return true;
}

}  // namespace

int main() {
  con::setlocale(LC_ALL, "Bulgarian");
  SetConsoleOutputCP(1251);
  SetConsoleTitleA("Program for demonstrating various sorting algorithms by using dynamic array. ");
  con::system("mode 650");

  int* a = nullptr;
  int size = 0;
  int c = 0;
  int count = 0;
  char m = 0;

  do {
    std::cout << kMenu << std::endl;
    c = ReadChoice();
    switch (c) {
      case 1:
        count = 0;
        if (ReadCount(count)) a = AddNumbers(a, size, count);
        break;
      case 2:
        a = Clear(a, size);
        std::cout << "Масивът е изчистен." << std::endl;
        break;
      case 3:
        PrintAllNumbers(a, size);
        break;
      case 4:
        if (a == nullptr) {
          std::cout << kNoNumbers << std::endl;
        } else if (ReadDirection(m)) {
          a = ExchangeSort(a, size, m == 'a');
          if (m == 'a')
            std::cout << "Масивът е сортиран възходящо чрез алгоритъма Exchange Sort." << std::endl;
          else
            std::cout << "Масивът е сортиран низходящо чрез алгоритъма Exchange Sort." << std::endl;
        }
        break;
      case 5:
        if (a == nullptr) {
          std::cout << kNoNumbers << std::endl;
        } else {
          a = BubbleSort(a, size);
          std::cout << "Масивът е сортиран чрез алгоритъма Bubble Sort." << std::endl;
        }
        break;
      case 6:
        if (a == nullptr) {
          std::cout << kNoNumbers << std::endl;
        } else {
          cocktail_sort(a, size);
          std::cout << "Масивът е сортиран чрез алгоритъма Cocktail Sort." << std::endl;
        }
        break;
      case 7:
        if (a == nullptr) {
          std::cout << kNoNumbers << std::endl;
        } else {
          InsertionSort(a, size);
          std::cout << "Масивът е сортиран чрез алгоритъма Insertion Sort." << std::endl;
        }
        break;
      case 8:
        if (a == nullptr) {
          std::cout << kNoNumbers << std::endl;
        } else {
          a = SelectionSort(a, size);
          std::cout << "Масивът е сортиран чрез алгоритъма Selection Sort." << std::endl;
        }
        break;
      case 9:
        if (a == nullptr) {
          std::cout << kNoNumbers << std::endl;
        } else {
          a = ShellSort(a, size);
          std::cout << "Масивът е сортиран чрез алгоритъма Shell Sort." << std::endl;
        }
        break;
      default:
        break;
    }
    std::cout << std::endl;
  } while (c != 10);

  std::cout << '\a';
  // A block of zero numbers is a block too: released whenever one is held.
  if (a != nullptr) std::free(a);
  std::cout << kClosingBox << std::endl;
  con::system("pause");
  return 0;
}
