// The grade book: a timed banner in rising colours and tones, the table
// sized and filled, printed with its lowest and highest grade and every
// student's average, printed again before and after its rows are released.
#include <iomanip>
#include <iostream>

#include "budget.h"
#include "console.h"
#include "gradebook.h"
#include "input.h"

namespace {

void gotoxy(int x, int y) {
  COORD pos;
  pos.X = static_cast<SHORT>(x);
  pos.Y = static_cast<SHORT>(y);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  SetConsoleCursorPosition(output, pos);
}

void Separator() { std::cout << "=======================================================\n"; }

void Intro() {
  HANDLE hndl = GetStdHandle(STD_OUTPUT_HANDLE);
  SetConsoleTextAttribute(hndl, 15);
  std::cout << "\n\t Now you will see and hear DEMO of colors and sounds -> windows.h \n";
  Sleep(3000);
  con::system("cls");
  for (int k = 1; k <= 15; ++k) {
    gotoxy(10, k);
    Beep(50 * k, 100 * k);
    SetConsoleTextAttribute(hndl, static_cast<WORD>(k));
    std::cout << "PROGRAMME, CREATED BY SAMPLE TESTEROV -> * ZEV * ";
    Sleep(500);
    con::system("CLS");
  }
  Sleep(150);
  std::cout << "\n\t KO-DELMA student's system with GRADES";
  Sleep(2000);
  con::system("CLS");
}

// Asks for a count until one of 0 or more is typed; at the end of input
// the count stays 0.
void ReadCount(const char* prompt, int& count) {
  count = 0;
  for (;;) {
    std::cout << prompt;
    int value = 0;
    con::Answer answer = con::read_number(std::cin, value);
    if (answer == con::Answer::ended) return;
    if (answer == con::Answer::number && value >= 0) {
      count = value;
      return;
    }
    std::cout << " Please input a valid number(0 or more)!\n";
  }
}

// Both counts, asked again until the table they make fits in memory.
int** SizeAndAllocate() {
  for (;;) {
    ReadCount(" Input students number: ", students);
    ReadCount(" Input grades number: ", exams);
    if (con::table_fits(students, exams)) {
      Separator();
      // The memory for the table may not be there: then both counts are
      // asked again.
      int** table = AllocateTable();
      if (table != nullptr) return table;
    }
    std::cout << " A table of " << students << " x " << exams
              << " grades does not fit in memory, please input smaller numbers!\n";
  }
}

}  // namespace

int main() {
  con::system("Title Dynamic double-subscripted array example, pointer to pointer version. ");
  Intro();

  int** studentsGrades = SizeAndAllocate();

  std::cout << " Please, enter your choice -> Manual(1) or Auto(0): ";
  int choice = 0;
  con::read_number(std::cin, choice);
  if (choice == 0)
    TestGradesInput(studentsGrades);
  else if (choice == 1)
    GradesInput(studentsGrades);

  Separator();
  std::cout << "\n The array of studentGrades is:\n";
  PrintArray(studentsGrades);
  Sleep(3000);
  Separator();
  std::cout << "\n Lowest grade: " << MinGrade(studentsGrades)
            << "\n Highest grade: " << MaxGrade(studentsGrades) << std::endl;
  Separator();
  std::cout << std::fixed << std::setprecision(2) << "\n";
  for (int i = 0; i < students; ++i) {
    std::cout << " The average grade for student ";
    if (i < 9) std::cout << " ";
    std::cout << "[" << i + 1 << "] is " << Average(studentsGrades, i) << std::endl;
  }
  Separator();
  std::cout << "\n\n Test: studentGrades before free memory \n";
  PrintArray(studentsGrades);
  Sleep(3000);
  ReleaseRows(studentsGrades);
  Separator();
  std::cout << "\n\n Test: studentGrades after free memory \n";
  PrintArray(studentsGrades);  // reading a released row is undefined: its grades show as 0
  Sleep(3000);
  std::cout << "\n\t Compiler version: MS Visual C++6.0. 32 bits OS. \n";
  int status = con::system("PAUSE");
  std::cout << status << std::endl;
  return 0;
}
