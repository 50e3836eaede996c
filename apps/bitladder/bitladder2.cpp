// The binary code table, one pass: an animated introduction, then for a
// typed n every number from 0 to 2^n - 1 beside its n-digit binary code,
// row by row. The table is kept until the program ends.
#include <climits>
#include <iomanip>
#include <iostream>

#include "codetable.h"
#include "console.h"
#include "input.h"

namespace {

void Intro() {
  char text[] =
      "\n"
      " Програмата моделира вариант на преобразуване от десетичен в двоичен код.\n"
      " Използва се рекурсивна функция binary( ) за преобразуване чрез делене на 2\n"
      " и отделяне на остатъците (0 или 1).\n"
      " По въведена от клавиатурата стойност на двоичните битове се определя\n"
      " броя двоични комбинации и се заделя съответна динамична памет \n"
      " (приложен е вариант с указател към указатели - **). \n"
      " На екрана се извежда всяка от стойностите в десетичен и в двоичен код - \n"
      " с подсказващ текст. \n"
      " Използвани са цветови ефекти, както и анимация на текста. ";
  for (int i = 0; text[i] != '\0'; ++i) {
    std::cout << text[i] << std::flush;
    _sleep(50);
  }
}

// Asks for n until its table is obtained: text that is no whole number is
// asked again, and so is an n whose 2^n rows of n cells cannot be held in
// memory, with a word on why. False at the end of input.
bool ReadTable(int& n, int& r, int**& Array) {
  for (;;) {
    std::cout << "\n Въведете n = ";
    // Any whole number up to 30: a negative n gives no rows, and 31 or more
    // would give 2^31 rows or more, past what an int can count.
    con::Answer answer = con::read_count(std::cin, n, INT_MIN, 30);
    if (answer == con::Answer::ended) return false;
    if (answer == con::Answer::refused || answer == con::Answer::too_small) {
      std::cout << " Въведете цяло число.\n";
      continue;
    }
    if (answer == con::Answer::number) {
      r = RowCount(n);
      // The memory for 2^n rows may not be there: then n is asked again.
      Array = r >= 0 ? AllocateTable(r, n) : nullptr;
      if (Array != nullptr) return true;
    }
    std::cout << " Твърде голямо n: 2^n реда по n клетки не могат да се поберат в паметта.\n";
  }
}

void FillCodes(int** Array, int r, int n) {
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < n; ++j) Array[i][j] = 0;
  for (int i = 0; i < r; ++i) binary(Array, i, i, n - 1);
}

void PrintCodes(int** Array, int r, int n) {
  std::cout << "\n   Число Двоичен код " << std::endl;
  for (int i = 0; i < r; ++i) {
    std::cout << std::setw(6) << i << ":  ";
    for (int j = 0; j < n; ++j) std::cout << Array[i][j];
    _sleep(200);
    std::cout << "\n";
  }
}

}  // namespace

int main() {
  con::system("Title Програма за преобразуване от десетичен в двоичен код.");
  con::system("chcp 1251");
  con::system("color FA");
  Intro();
  _sleep(2000);
  con::system("cls");
  con::system("color EC");

  int n = 0;
  int r = 0;
  int** Array = nullptr;
  if (ReadTable(n, r, Array)) {
    FillCodes(Array, r, n);
    PrintCodes(Array, r, n);
    _sleep(5000);
  }

  con::system("color 67");
  std::cout << "\n\t Автор на програмата: Примерчо Авторски, 3б група, ЗЕВ. " << std::endl;
  con::system("pause");
  return 0;
}
