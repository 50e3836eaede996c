// Line collection, pattern reading and the search, on fixed inputs.
#include "linestore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A stream holding `bytes`, read from the start.
class Input {
 public:
  // The bytes are written with their length, not as a C string, into a temporary file that the
  // library removes when it is closed.
  explicit Input(const std::string& bytes) : file_(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    // A stream open for update must be repositioned between writing and reading; this also puts
    // the first read at byte 0.
    std::rewind(file_);
  }
  ~Input() { std::fclose(file_); }
  std::FILE* get() { return file_; }
  // What is left unread.
  std::string rest() {
    // Reading drains the stream, so this is called once, after the function under test has taken
    // its share.
    std::string left;
    for (int c; (c = std::getc(file_)) != EOF;) left.push_back(static_cast<char>(c));
    return left;
  }

 private:
  std::FILE* file_;
};

struct CollectCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
  std::string left;  // input not read by the collection
};

class Collection : public testing::TestWithParam<CollectCase> {};

TEST_P(Collection, StoresTheLinesAsTyped) {
  const CollectCase& c = GetParam();
  Input in(c.input);
  char* lineptr[kMaxLines] = {};
  int nlines = ReadLines(in.get(), lineptr);
  // The texts are copied into strings here because ReleaseLines frees the blocks and nulls the
  // pointers. Only the first nlines entries are converted: the others are null.
  std::vector<std::string> stored(lineptr, lineptr + nlines);
  EXPECT_EQ(stored, c.lines) << c.name;
  EXPECT_EQ(in.rest(), c.left) << c.name;
  ReleaseLines(lineptr, nlines);
}

// The longest text that fits one pass together with its line end: 58 + 1 = 59 characters.
const std::string k58(58, 'x');
// 29 pairs give 58 letters. A pass counts chars, so the case that expects them as one line holds
// only where each letter takes a single char.
const std::string kCyrillic58 = [] {
  std::string s;
  for (int k = 0; k < 29; ++k) s += "жЯ";
  return s;
}();

// The long cases follow the 59-character pass. With 59 characters before the line end, the first
// pass fills up and drops the "9", and the line end left over makes the next pass store an empty
// line. With 60, the second pass reads "Z" and its line end and stores "Z". A pass that meets the
// end of input at once stores nothing, so "abc\nde\n" gives two lines, not three.
INSTANTIATE_TEST_SUITE_P(
    Lines, Collection,
    testing::ValuesIn(std::vector<CollectCase>{
        {"short lines", "abc\nde\n", {"abc", "de"}, ""},
        {"an empty line counts", "\n\nab\n", {"", "", "ab"}, ""},
        {"58 characters stored whole", k58 + "\n", {k58}, ""},
        {"59 characters: the 59th dropped, an empty line follows", k58 + "9\n", {k58, ""}, ""},
        {"60 characters: two lines", k58 + "9Z\n", {k58, "Z"}, ""},
        {"no final line end loses its last character", "abc\nlast", {"abc", "las"}, ""},
        {"ten lines, the rest left for the pattern",
         "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\nten\neleven\n",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
         "ten\neleven\n"},
        {"end of input at once", "", {}, ""},
        {"58 Cyrillic letters stored whole", kCyrillic58 + "\nЁж\n", {kCyrillic58, "Ёж"}, ""},
    }));

struct PatternCase {
  const char* name;
  std::string input;
  std::string pattern;
  // What must still be unread afterwards: it shows that one line was consumed, line end included,
  // and no more.
  std::string left;
};

class Pattern : public testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, ReadsOneBoundedLine) {
  const PatternCase& c = GetParam();
  Input in(c.input);
  // One char more than ReadPattern may use, so that a write past its limit would change the guard
  // and show up below.
  char ch[kPatternBuffer + 1];
  ch[kPatternBuffer] = '#';  // a guard past the field
  ReadPattern(in.get(), ch);
  EXPECT_EQ(std::string(ch), c.pattern) << c.name;
  EXPECT_EQ(ch[kPatternBuffer], '#') << c.name;
  EXPECT_EQ(in.rest(), c.left) << c.name;
}

// With exactly nine characters the line end does not fit and is removed by the loop that drops the
// rest, so "z" comes next, just as after a longer line.
INSTANTIATE_TEST_SUITE_P(
    Lines, Pattern,
    testing::ValuesIn(std::vector<PatternCase>{
        {"short", "aa\nmore\n", "aa", "more\n"},
        {"empty line", "\nmore", "", "more"},
        {"nine characters", "123456789\nz", "123456789", "z"},
        {"longer line cut to nine, its rest dropped", "1234567890abc\nz", "123456789", "z"},
        {"no line end", "ab", "ab", ""},
        {"end of input", "", "", ""},
        {"Cyrillic cut to nine letters", "абвгдежзий\n", "абвгдежзи", ""},
    }));

struct SearchCase {
  const char* line;
  const char* text;
  int found;
};

TEST(Search, CountsEveryOccurrence) {
  // "ананас" holds "ана" twice, sharing an "а". In "end" the match is the last character, so the
  // search resumes at the terminator and must stop there.
  const SearchCase cases[] = {
      {"aaaa", "aa", 3},      {"abcabc", "abc", 2}, {"abc", "x", 0},   {"abc", "", 0},
      {"", "", 0},            {"", "a", 0},         {"ab", "abc", 0},  {"ананас", "ана", 2},
      {"end", "d", 1},
  };
  for (const SearchCase& c : cases)
    EXPECT_EQ(CountOccurrences(c.line, c.text), c.found) << c.line << " / " << c.text;
}

}  // namespace
