// Reading answers: numbers refused and dropped with their line, counts
// checked against their range, words cut to their field.
#include "input.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Feeds numbers, words and line ends to the reading functions and checks the answer, the value
// left behind and the place where reading stopped. Counts are read from one list of cases in three
// ways: from a C++ stream, from a C stream, and by fscanf as a yardstick for the second. The
// helpers between them make a C stream from a text and collect what is left in it.
TEST(ReadNumber, ReadsRefusesAndEnds) {
  // Each call goes on where the one before stopped, so the order of the checks matters.
  // 99999999999 fits a long long but not an int.
  std::istringstream in("12 abc def\n-7\n99999999999\n5");
  int v = 1;
  EXPECT_EQ(con::read_number(in, v), con::Answer::number);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(con::read_number(in, v), con::Answer::refused);
  EXPECT_EQ(v, 12) << "a refused answer leaves the value as it was";
  EXPECT_EQ(con::read_number(in, v), con::Answer::number) << "the rest of the line was dropped";
  EXPECT_EQ(v, -7);
  EXPECT_EQ(con::read_number(in, v), con::Answer::refused) << "past the range of int";
  EXPECT_EQ(v, -7);
  EXPECT_EQ(con::read_number(in, v), con::Answer::number);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(con::read_number(in, v), con::Answer::ended);
  EXPECT_EQ(con::read_number(in, v), con::Answer::ended);
}

TEST(ReadNumber, WordOnTheLastLineWithoutLineEndEnds) {
  // There is no line end to drop up to, so the input runs out and the answer is ended, not
  // refused.
  std::istringstream in("word");
  int v = 3;
  EXPECT_EQ(con::read_number(in, v), con::Answer::ended);
  EXPECT_EQ(v, 3);
}

// One count read: what it answers, the count it leaves (7 when unchanged)
// and what is left to read after it.
struct CountCase {
  const char* text;
  int low, high;
  con::Answer answer;
  int count;
  const char* rest;
};

// 4294967297 is 2^32 + 1 and would become 1, inside the range, if cut to 32 bits; -4294967295
// would become 1 as well. "3.5" stops at the point and leaves it to be read. A lone sign is no
// number, so its whole line is dropped, while a number out of range takes only its digits.
const CountCase kCountCases[] = {
    {"5\n", 1, 10, con::Answer::number, 5, "\n"},
    {"  \n \n +10 x", 1, 10, con::Answer::number, 10, " x"},
    {"3.5\n", 1, 10, con::Answer::number, 3, ".5\n"},
    {"0\n", 1, 10, con::Answer::too_small, 7, "\n"},
    {"11 3\n", 1, 10, con::Answer::too_large, 7, " 3\n"},
    {"4294967297\n", 1, 10, con::Answer::too_large, 7, "\n"},
    {"-4294967295\n", 1, 10, con::Answer::too_small, 7, "\n"},
    {"99999999999999999999999 2\n", 1, 10, con::Answer::too_large, 7, " 2\n"},
    {"-99999999999999999999999\n", 1, 10, con::Answer::too_small, 7, "\n"},
    {"99999999999999999999999", 1, 10, con::Answer::too_large, 7, ""},
    {"-2147483648 1", INT_MIN, 30, con::Answer::number, INT_MIN, " 1"},
    {"abc 5\nnext", 1, 10, con::Answer::refused, 7, "next"},
    {"- 5\nnext", 1, 10, con::Answer::refused, 7, "next"},
    {"-\nnext", 1, 10, con::Answer::refused, 7, "next"},
    {"abc", 1, 10, con::Answer::ended, 7, ""},
    {" \n ", 1, 10, con::Answer::ended, 7, ""},
};

class ReadCount : public testing::TestWithParam<CountCase> {};

// A C stream holding `text`, read from its start.
std::FILE* FileWith(const char* text) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  std::fputs(text, file);
  // A stream that was written must be repositioned before it is read.
  std::rewind(file);
  return file;
}

std::string RestOf(std::FILE* file) {
  std::string rest;
  // c is an int so that EOF stays apart from every byte value.
  for (int c; (c = std::getc(file)) != EOF;) rest += static_cast<char>(c);
  return rest;
}

TEST_P(ReadCount, FromAStream) {
  const CountCase& c = GetParam();
  std::istringstream in(c.text);
  // Starts at 7, which the cases expect to find again whenever no number is accepted.
  int count = 7;
  EXPECT_EQ(con::read_count(in, count, c.low, c.high), c.answer);
  EXPECT_EQ(count, c.count);
  // Only at the end of input may the stream stay failed; after a refusal or a number out of range
  // the caller can read on without clearing it.
  if (c.answer != con::Answer::ended) {
    EXPECT_FALSE(in.fail()) << "the stream reads on";
  }
  // Reads the buffer directly, so leading blanks are kept and the stream's end or fail flags do
  // not hide what is left.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.rest);
}

TEST_P(ReadCount, FromACStream) {
  const CountCase& c = GetParam();
  std::FILE* file = FileWith(c.text);
  // Stops the test here, since all that follows needs the file.
  ASSERT_NE(file, nullptr);
  int count = 7;
  EXPECT_EQ(con::read_count(file, count, c.low, c.high), c.answer);
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(RestOf(file), c.rest);
  std::fclose(file);
}

// scanf("%lld"), and on a refusal the rest of the line dropped, leave the
// C stream where read_count leaves it, with the same number.
TEST_P(ReadCount, LeavesTheCStreamWhereScanfDoes) {
  const CountCase& c = GetParam();
  std::FILE* file = FileWith(c.text);
  ASSERT_NE(file, nullptr);
  long long value = 0;
  int read = std::fscanf(file, "%lld", &value);
  // 0 means that text was there but no number, so the rest of the line is dropped as read_count
  // does. At the end of input fscanf gives EOF and nothing is left to drop.
  if (read == 0)
    for (int ch = 0; ch != EOF && ch != '\n';) ch = std::getc(file);
  if (read == 1) {
    if (value >= c.low && value <= c.high) {
      EXPECT_EQ(c.answer, con::Answer::number);
      EXPECT_EQ(value, c.count);
    } else {
      EXPECT_TRUE(c.answer == con::Answer::too_small || c.answer == con::Answer::too_large);
      // The value is out of range here, so this settles the side: below low must be too_small, and
      // otherwise too_large.
      EXPECT_EQ(value < c.low, c.answer == con::Answer::too_small);
    }
  }
  EXPECT_EQ(RestOf(file), c.rest);
  std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadCount, testing::ValuesIn(kCountCases));

TEST(ReadWord, CutsToTheField) {
  std::istringstream in("  short averyveryverylongword next");
  char field[8];
  // Filled with a non-zero letter, so a terminator found later can only have come from read_word.
  std::memset(field, 'X', sizeof field);
  ASSERT_TRUE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "short");
  ASSERT_TRUE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "averyve") << "seven characters and the terminator";
  ASSERT_TRUE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "next") << "the rest of the long word was dropped";
  // The input is used up, so read_word returns before it touches the field.
  EXPECT_FALSE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "next") << "the field is kept at the end of input";
}

}  // namespace
