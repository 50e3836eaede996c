// What several tests need: what a piece of code prints, what a run's output
// holds, a scratch folder (scratch_folder.h), and the grade book's answers
// up to its final pause.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "scratch_folder.h"

namespace testing_support {

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A test's name from a description of its case: its letters and digits.
inline std::string test_name(const char* what) {
  std::string name;
  for (const char* p = what; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

// Runs f with `typed` as std::cin and returns what it printed to std::cout;
// both streams are put back as they were, formatting included.
template <typename F>
std::string session(const std::string& typed, F f) {
  std::istringstream in(typed);
  std::ostringstream out;
  std::streambuf* old_in = std::cin.rdbuf(in.rdbuf());
  std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
  f();
  std::cin.rdbuf(old_in);
  std::cout.rdbuf(old_out);
  std::cin.clear();
  std::cout.copyfmt(std::ios(nullptr));
  return out.str();
}

// What f prints to std::cout, with nothing to read.
template <typename F>
std::string printed(F f) {
  return session("", f);
}

// Answers the grade book's prompts in a terminal (2 students, 2 grades,
// drawn at random) up to its final pause, which then waits for a key.
inline void answer_grade_book_to_pause(PtySession& session) {
  ASSERT_TRUE(session.wait_for(" Input students number: ", 10));
  session.send("2\r");
  ASSERT_TRUE(session.wait_for(" Input grades number: ", 5));
  session.send("2\r");
  ASSERT_TRUE(session.wait_for("Manual(1) or Auto(0): ", 5));
  session.send("0\r");
  ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 10));
  ASSERT_TRUE(session.wait_for_raw_mode(2));
}

}  // namespace testing_support
