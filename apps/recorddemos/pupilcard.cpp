// An array of three student records, filled and then listed through one
// pointer that steps from the first record to the last.
#include <iostream>

#include "console.h"
#include "input.h"

int main() {
  struct student {
    char name[30];
    int f_num;
    float uspeh;
  };

  con::system("chcp 1251");
  con::system("cls");

  // Empty names and zeros: what a read takes nothing for prints defined.
  student item[3]{};
  student* ptr;

  // The faculty number is asked first, although the name comes first in
  // the record. A word longer than its field is cut to fit: a plain read
  // would write past the end of the field.
  for (ptr = item; ptr < item + 3; ptr++) {
    std::cout << "\n Въведете фак.номер: ";
    con::read_field(std::cin, ptr->f_num);
    std::cout << " Въведете име: ";
    con::read_field(std::cin, ptr->name);
    std::cout << " Въведете успех: ";
    con::read_field(std::cin, ptr->uspeh);
  }

  for (ptr = item; ptr < item + 3; ptr++) {
    std::cout << "\n Име: " << ptr->name << "\t Факултетен номер: " << ptr->f_num
              << "\t Успех: " << ptr->uspeh;
  }

  _getch();
  return 0;
}
