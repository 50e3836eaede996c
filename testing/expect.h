// Comparing a program's output with an expected transcript.
//
// The expected text is literal, line by line, except for holes that stand
// for what differs from run to run:
//   {{int}}          a decimal integer, optionally negative
//   {{int:LO..HI}}   a decimal integer from LO to HI
//   {{int:LO..HI:W}} the same, left-justified in a field of W with blanks
//   {{hex}}          0x followed by hexadecimal digits
//   {{any}}          any text within the line (possibly none)
#pragma once

#include <string>

namespace testing_support {

struct Mismatch {
  bool found = false;
  int line = 0;  // 1-based
  std::string expected;
  std::string actual;
};

Mismatch compare_transcript(const std::string& expected, const std::string& actual);

// Whether one line matches one expected line with holes.
bool line_matches(const std::string& pattern, const std::string& line);

}  // namespace testing_support
