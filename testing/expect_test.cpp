// Transcript matching with holes.
#include "expect.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testing_support;

// Checks single lines against patterns through a table, and whole texts through
// compare_transcript. LineMatches runs once for each LineCase row, so a new pattern rule needs
// only new rows, ideally one that matches and one that just fails.
struct LineCase {
  const char* pattern;
  const char* line;
  bool matches;
};

class LineMatches : public testing::TestWithParam<LineCase> {};

TEST_P(LineMatches, Matches) {
  EXPECT_EQ(ts::line_matches(GetParam().pattern, GetParam().line), GetParam().matches)
      << GetParam().pattern << " / " << GetParam().line;
}

// The rows sit on the edges: 50 and 100 are accepted while 49 and 101 are not, and "85" in a field
// of 5 passes with three blanks but fails with two or four.
INSTANTIATE_TEST_SUITE_P(
    Holes, LineMatches,
    testing::ValuesIn(std::vector<LineCase>{
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"abc", "ab", false},
        {"a {{int}} b", "a -12 b", true},
        {"a {{int}} b", "a  b", false},
        {"{{int:50..100}} ", "50 ", true},
        {"{{int:50..100}} ", "100 ", true},
        {"{{int:50..100}} ", "49 ", false},
        {"{{int:50..100}} ", "101 ", false},
        {"[{{int:50..100:5}}]", "[85   ]", true},
        {"[{{int:50..100:5}}]", "[100  ]", true},
        {"[{{int:50..100:5}}]", "[85  ]", false},
        {"[{{int:50..100:5}}]", "[85    ]", false},
        {"p {{hex}}.", "p 0x7ffd12ab.", true},
        {"p {{hex}}.", "p 0x.", false},
        {"x{{any}}y", "xy", true},
        {"x{{any}}y", "x123y", true},
        {"x{{any}}y", "x123", false},
        {"{{any}}", "", true},
        {"brace {x}", "brace {x}", true},
    }));

// In the last two comparisons one text is longer. "one\n" splits into "one" and "", so "extra"
// differs from the empty second line, and plain "one" has no second line at all.
TEST(CompareTranscript, NamesTheFirstDifferingLine) {
  ts::Mismatch m = ts::compare_transcript("one\ntwo\nthree\n", "one\ntwo\nthree\n");
  EXPECT_FALSE(m.found);
  m = ts::compare_transcript("one\ntwo\nthree\n", "one\nTWO\nthree\n");
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.line, 2);
  EXPECT_EQ(m.expected, "two");
  EXPECT_EQ(m.actual, "TWO");
  m = ts::compare_transcript("one\n", "one\nextra\n");
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.line, 2);
  m = ts::compare_transcript("one\n", "one");
  ASSERT_TRUE(m.found) << "a missing final line end is a difference";
}

}  // namespace
