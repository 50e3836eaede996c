// Reading answers: numbers refused and dropped with their line, words cut
// to their field.
#include "input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

TEST(ReadNumber, ReadsRefusesAndEnds) {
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
  std::istringstream in("word");
  int v = 3;
  EXPECT_EQ(con::read_number(in, v), con::Answer::ended);
  EXPECT_EQ(v, 3);
}

TEST(ReadWord, CutsToTheField) {
  std::istringstream in("  short averyveryverylongword next");
  char field[8];
  std::memset(field, 'X', sizeof field);
  ASSERT_TRUE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "short");
  ASSERT_TRUE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "averyve") << "seven characters and the terminator";
  ASSERT_TRUE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "next") << "the rest of the long word was dropped";
  EXPECT_FALSE(con::read_word(in, field, sizeof field));
  EXPECT_STREQ(field, "next") << "the field is kept at the end of input";
}

}  // namespace
