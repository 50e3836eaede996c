// Records that hold another record: one teacher and one student typed in,
// then every field printed back through a pointer to each record.
#include <iostream>

#include "console.h"
#include "input.h"

int main() {
  struct names {
    char ime[15];
    char fam[20];
  };
  struct teacher {
    names imena;
    char zvanie[15];
    int godini;
    float zaplata;
  };
  struct student {
    names imena;
    char fnom[8];
    int uspeh;
    float stipendia;
  };

  con::system("chcp 1251");
  con::system("cls");

  // Empty texts and zeros: what a read takes nothing for prints defined.
  // A word longer than its field is cut to fit: a plain read would write
  // past the end of the field.
  teacher my_teacher{};
  student st1{};

  std::cout << "\n Въведете данни за преподавател:";
  std::cout << "\n Име: ";
  con::read_field(std::cin, my_teacher.imena.ime);
  std::cout << " Фамилия: ";
  con::read_field(std::cin, my_teacher.imena.fam);
  std::cout << " Звание: ";
  con::read_field(std::cin, my_teacher.zvanie);
  std::cout << " Възраст: ";
  con::read_field(std::cin, my_teacher.godini);
  std::cout << " Заплата: ";
  con::read_field(std::cin, my_teacher.zaplata);

  std::cout << "\n\n Въведете данни за студент:";
  std::cout << "\n Име: ";
  con::read_field(std::cin, st1.imena.ime);
  std::cout << " Фамилия: ";
  con::read_field(std::cin, st1.imena.fam);
  std::cout << " Фак. номер: ";
  con::read_field(std::cin, st1.fnom);
  std::cout << " Успех: ";
  con::read_field(std::cin, st1.uspeh);
  std::cout << " Стипендия: ";
  con::read_field(std::cin, st1.stipendia);

  teacher* pt = &my_teacher;
  student* pst = &st1;

  std::cout << "\n\n Данни за преподавателя:" << std::endl;
  std::cout << "\n Име: " << pt->imena.ime << std::endl;
  std::cout << " Фамилия: " << pt->imena.fam << std::endl;
  std::cout << " Звание: " << pt->zvanie << std::endl;
  std::cout << " Възраст: " << pt->godini << std::endl;
  std::cout << " Заплата: " << pt->zaplata << std::endl;

  std::cout << "\n Данни за студента:" << std::endl;
  std::cout << "\n Име: " << pst->imena.ime << std::endl;
  std::cout << " Фамилия: " << pst->imena.fam << std::endl;
  std::cout << " Фак. номер: " << pst->fnom << std::endl;
  std::cout << " Успех: " << pst->uspeh << std::endl;
  std::cout << " Стипендия: " << pst->stipendia << std::endl;

  _getch();
  return 0;
}
