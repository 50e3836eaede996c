// The line store: typed lines kept in blocks of their own size, and the
// search for every occurrence of a pattern in them.
#pragma once

#include <cstdio>

constexpr int kMaxLines = 10;    // lines stored at most
constexpr int kLineBuffer = 60;  // the collection buffer: 59 characters and the terminator
constexpr int kPatternBuffer = 10;  // a pattern of 9 characters and its terminator

// One pass of line collection from `in`: up to 59 characters, ended early
// by a line end or the end of input. A pass that collected anything stores
// its text without the last collected character (the line end, when there
// is one) in a block of its own at lineptr[nlines] and adds 1 to `nlines`.
// Returns the last value read, a character or EOF.
int CollectLine(std::FILE* in, char* lineptr[], int& nlines);

// Passes of CollectLine until ten lines are stored or the input has ended.
// Returns the number of lines stored.
int ReadLines(std::FILE* in, char* lineptr[]);

// Reads one whole line into `ch` (kPatternBuffer bytes) without its line
// end: a longer line is cut to its first 9 characters and the rest of it is
// dropped; at the end of input the pattern is empty.
void ReadPattern(std::FILE* in, char ch[]);

// The occurrences of `text` in `line`, overlapping ones included; none for
// an empty pattern.
int CountOccurrences(const char* line, const char* text);

// Releases the blocks of the first `nlines` lines.
void ReleaseLines(char* lineptr[], int nlines);
