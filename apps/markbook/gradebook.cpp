// The grade table and its six operations.
#include "gradebook.h"

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>

#include "input.h"

// A heap table of grades is allocated, filled, printed and summarised by functions that share
// these two sizes instead of taking them as arguments. They must be set before AllocateTable and
// stay unchanged while the table is in use, since the loops take their bounds from them.
// ReleaseRows frees the rows only; the caller still has to free the row table.
int students = 0;
int exams = 0;

namespace {

// Only printing goes through this check. The input and statistics functions index the rows
// directly and need them unreleased.
int GradeAt(int** table, int row, int column) {
  return table[row] != nullptr ? table[row][column] : 0;
}

}  // namespace

int** AllocateTable() {
  // At least one element is requested, because malloc(0) may return null and an empty table would
  // then look like a failure.
  int** table = static_cast<int**>(std::malloc(sizeof(int*) * (students > 0 ? students : 1)));
  if (table == nullptr) return nullptr;
  for (int r = 0; r < students; ++r) {
    table[r] = static_cast<int*>(std::calloc(exams > 0 ? exams : 1, sizeof(int)));
    if (table[r] == nullptr) {
      // Only rows 0 to r - 1 exist at this point; the later pointers are uninitialised and must
      // not be freed.
      for (int k = 0; k < r; ++k) std::free(table[k]);
      std::free(table);
      return nullptr;
    }
  }
  return table;
}

void ReleaseRows(int** studentsGrades) {
  for (int r = 0; r < students; ++r) {
    std::free(studentsGrades[r]);
    // The null makes GradeAt show zeros and a second release harmless, as free ignores null.
    studentsGrades[r] = nullptr;
  }
}

void GradesInput(int** studentsGrades) {
  for (int i = 0; i < students; ++i) {
    std::cout << "\n Input student [" << i + 1 << "] grades" << std::endl;
    for (int j = 0; j < exams; ++j) {
      std::cout << "[" << j + 1 << "] grade: ";
      for (;;) {
        int grade = -1;
        con::Answer answer = con::read_number(std::cin, grade);
        if (answer == con::Answer::ended) return;
        if (answer == con::Answer::number && grade >= 0 && grade <= 100) {
          // The answer is checked in a local first, so a refused number never reaches the table.
          studentsGrades[i][j] = grade;
          break;
        }
        std::cout << " Please input a valid grade(0-100)!\n";
        std::cout << "[" << j + 1 << "] grade: ";
      }
    }
  }
}

void TestGradesInput(int** studentsGrades) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (int i = 0; i < students; ++i)
    for (int j = 0; j < exams; ++j) {
      // Each draw is 1 to 100 and is repeated while below 50, which leaves 50 to 100.
      studentsGrades[i][j] = std::rand() % 100 + 1;
      while (studentsGrades[i][j] < 50) studentsGrades[i][j] = std::rand() % 100 + 1;
    }
}

void PrintArray(int** gradesMatrix) {
  std::cout << std::left << std::setw(12) << "";
  // Each pass prints one block: with 12 exams, ex is 0 and then 10, for columns 1-10 and 11-12.
  for (int ex = 0; ex < exams; ex += 10) {
    std::cout << "\n\n" << std::left << std::setw(12) << "";
    for (int c = ex; c < ex + 10 && c < exams; ++c) {
      if (c < 9)
        std::cout << "[0" << c + 1 << "]  ";
      else
        std::cout << "[" << c + 1 << "]  ";
    }
    for (int s = 0; s < students; ++s) {
      std::cout << "\nstudent[" << s + 1 << "] ";
      // Labels fill 12 characters like the blank header corner: "student[1]" takes two blanks,
      // "student[10]" one. Each cell is a blank and five characters, as wide as "[01]  ".
      if (s < 9) std::cout << " ";
      for (int c = ex; c < exams && c < ex + 10; ++c)
        std::cout << " " << std::setw(5) << std::setfill(' ') << GradeAt(gradesMatrix, s, c);
    }
  }
  std::cout << "\n\n";
}

int MinGrade(int** studentsGrades) {
  // Starting at the highest valid grade lets any lower one replace it; an empty table therefore
  // gives 100, and MaxGrade, starting at the other end, gives 0.
  int minGrade = 100;
  for (int r = 0; r < students; ++r)
    for (int c = 0; c < exams; ++c)
      if (studentsGrades[r][c] < minGrade) minGrade = studentsGrades[r][c];
  return minGrade;
}

int MaxGrade(int** studentsGrades) {
  int maxGrade = 0;
  for (int r = 0; r < students; ++r)
    for (int c = 0; c < exams; ++c)
      if (studentsGrades[r][c] > maxGrade) maxGrade = studentsGrades[r][c];
  return maxGrade;
}

double Average(int** studentsGrades, int student) {
  if (exams == 0) return 0.0;
  long long sum = 0;  // an int sum of many grades could overflow: a long long holds 100 x INT_MAX
  for (int c = 0; c < exams; ++c) sum += studentsGrades[student][c];
  return static_cast<double>(sum) / static_cast<double>(exams);
}
