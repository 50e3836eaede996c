// The line search: up to ten typed lines are stored and every line that
// holds the typed pattern is printed, with the number of occurrences.
#include <cstdio>

#include "console.h"
#include "linestore.h"

int main() {
  con::system("chcp 1251");
  con::system("cls");

  char* lineptr[kMaxLines] = {};
  std::printf("\n Максималният брой на въвежданите редове е 10!\n");
  std::printf("Въведете ред от символи (до 60) или ctrl+Z за край\n");
  int nlines = ReadLines(stdin, lineptr);

  char ch[kPatternBuffer];
  std::printf("\n Въведете низ за търсене:\n");
  // The end of input closes the lines only: at a terminal the pattern is
  // typed after it. Where the input has really ended it stays empty.
  std::clearerr(stdin);
  ReadPattern(stdin, ch);
  const char* text = ch;

  int found = 0;
  char flag = 'N';
  std::printf("\n Редове, включващи шаблона:\n");
  for (int i = 0; i < nlines; ++i) {
    int occurrences = CountOccurrences(lineptr[i], text);
    found += occurrences;
    if (occurrences > 0) flag = 'Y';
    if (flag == 'Y') {
      std::printf(" Ред %d: %s", i, " ");
      std::puts(lineptr[i]);
    }
    flag = 'N';
  }
  if (found == 0)
    std::printf(" Няма\n");
  else
    std::printf("\n Низът се среща %d път(и)!\n", found);

  ReleaseLines(lineptr, nlines);
  _getch();
  return 0;
}
