// Average and best mark: up to ten marks walked with pointers for their
// average, the highest mark and every subject that holds it.
#include <cstdio>

#include "console.h"
#include "input.h"

namespace {

// Drops what is left of the current input line. False when the input ends.
bool SkipLine() {
  int c;
  while ((c = std::getchar()) != EOF)
    if (c == '\n') return true;
  return false;
}

}  // namespace

int main() {
  con::system("chcp 1251");
  con::system("cls");

  int n = 0;
  int i;
  float marks[10] = {};  // a mark that cannot be read stays 0
  float avg;
  float* pm;
  float* pend;
  float* pmax;

  // The count, asked again silently until it is 1 to 10. Text that is no
  // number is refused with the rest of its line; at the end of the input
  // there is nothing to average, so the program goes straight to its end.
  con::Answer answer;
  do {
    std::printf("\n Въведете броя на оценките: ");
    answer = con::read_count(stdin, n, 1, 10);
    if (answer == con::Answer::ended) {
      _getch();
      return 0;
    }
  } while (answer != con::Answer::number);

  // A mark that is no number stays 0 and its line is dropped, so that the
  // next prompt reads the next line. When the input ends before the last
  // mark the marks are incomplete and no average is shown.
  for (i = 0; i < n; i++) {
    std::printf("\n Въведете оценка за %d-та дисциплина: ", i + 1);
    int read = std::scanf("%f", &marks[i]);
    if (read == 0 && SkipLine()) continue;
    if (read != 1) {
      _getch();
      return 0;
    }
  }

  pm = marks;
  pend = marks + n;
  avg = 0;
  while (pm < pend) {
    avg += *pm;
    pm++;
  }
  avg = avg / static_cast<float>(n);
  std::printf("\n Средният успех е %4.2f.\n", static_cast<double>(avg));

  pm = marks;
  pmax = pm;
  pm++;
  while (pm < pend) {
    if (*pm > *pmax) pmax = pm;
    pm++;
  }

  for (pm = pmax; pm < pend; pm++) {
    if (*pm == *pmax) {
      std::printf("\n Максималната оценка е = %4.2f", static_cast<double>(*pm));
      std::printf(" по %d -та дисциплина.\n", static_cast<int>(pm - marks) + 1);
    }
  }

  _getch();
  return 0;
}
