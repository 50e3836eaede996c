// Collecting, searching and releasing the stored lines.
#include "linestore.h"

#include <cstdlib>
#include <cstring>

// Each typed line passes through a fixed buffer and is copied to a heap block, which the caller's
// array holds until ReleaseLines frees it. ReadLines repeats CollectLine, and its result is the
// count that the search loop and ReleaseLines go by. A line whose block cannot be obtained is not
// counted, and collection goes on with the next one.
int CollectLine(std::FILE* in, char* lineptr[], int& nlines) {
  char line[kLineBuffer];
  int len = 0;
  int c = EOF;
  while (len <= kLineBuffer - 2) {
    c = std::getc(in);
    if (c == EOF || c == '\n') break;
    line[len++] = static_cast<char>(c);
  }
  if (c == '\n') line[len++] = static_cast<char>(c);
  line[len] = '\0';
  if (len > 0) {
    // len bytes are exactly enough: "abc\n" gives len 4, for three stored characters and the
    // terminator.
    char* p = static_cast<char*>(std::malloc(static_cast<std::size_t>(len)));
    if (p == nullptr) {
      std::printf(" Няма достатъчно памет за реда!\n");
      return c;
    }
    line[len - 1] = '\0';  // the last collected character goes
    std::strcpy(p, line);
    lineptr[nlines++] = p;
  }
  return c;
}

int ReadLines(std::FILE* in, char* lineptr[]) {
  int nlines = 0;
  int c = EOF;
  do {
    c = CollectLine(in, lineptr, nlines);
  } while (nlines <= kMaxLines - 1 && c != EOF);
  return nlines;
}

void ReadPattern(std::FILE* in, char ch[]) {
  ch[0] = '\0';
  if (std::fgets(ch, kPatternBuffer, in) == nullptr) {
    ch[0] = '\0';
    return;
  }
  std::size_t length = std::strlen(ch);
  if (length > 0 && ch[length - 1] == '\n') {
    ch[length - 1] = '\0';
    return;
  }
  int c = 0;
  while ((c = std::getc(in)) != EOF && c != '\n') {
  }
}

int CountOccurrences(const char* line, const char* text) {
  if (text[0] == '\0') return 0;  // an empty pattern would match past the terminator
  int found = 0;
  const char* ptr = line;
  while ((ptr = std::strstr(ptr, text)) != nullptr) {
    ++found;
    // One character on, not one pattern length, so overlapping matches count: "aaaa" holds "aa" at
    // 0, 1 and 2.
    ++ptr;
  }
  return found;
}

void ReleaseLines(char* lineptr[], int nlines) {
  for (int i = 0; i < nlines; ++i) {
    std::free(lineptr[i]);
    lineptr[i] = nullptr;
  }
}
