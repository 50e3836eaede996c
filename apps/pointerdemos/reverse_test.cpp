// The two-cursor reversal: the copy holds every character in reverse order
// and ends with the terminator in the last byte of its block.
#include "reverse.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

struct ReverseCase {
  const char* name;
  const char* text;
  const char* reversed;
};

class ReverseCopyTest : public testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseCopyTest, CopiesBackwards) {
  const ReverseCase& c = GetParam();
  std::string original = c.text;
  char* copy = ReverseCopy(c.text);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string(copy), c.reversed);
  EXPECT_EQ(std::strlen(copy), original.size());
  EXPECT_EQ(std::string(c.text), original) << "the original must only be read";
  std::free(copy);
}

const ReverseCase kCases[] = {
    // The program's own string: its leading blank ends the copy.
    {"Sentence", " This is a string", "gnirts a si sihT "},
    {"Empty", "", ""},
    {"OneCharacter", "x", "x"},
    {"TwoCharacters", "ab", "ba"},
};

INSTANTIATE_TEST_SUITE_P(Texts, ReverseCopyTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReverseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
