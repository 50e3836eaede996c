// Standard error as a learner meets it: Windows-1251 shown as UTF-8 like
// standard output, and the two interleaved in the order they were written,
// whether they go to a terminal, to one file or apart.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "process.h"
#include "pty_session.h"

namespace {

namespace ts = testing_support;

const std::string kOut = "1 изход 3 printf 5 8 край\n";
const std::string kErr = "2 грешка 4 fprintf 6 clog 7 край\n";
const std::string kBoth = "1 изход 2 грешка 3 printf 4 fprintf 5 6 clog 7 край\n8 край\n";

TEST(StandardError, ApartFromStandardOutputEachHasItsOwnText) {
  ts::RunResult run = ts::run_program(ERROR_PROBE, {}, {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kOut);
  EXPECT_EQ(run.err, kErr);
}

TEST(StandardError, IntoTheSameFileAsStandardOutputKeepsTheOrderWritten) {
  ts::RunResult run = ts::run_program("/bin/sh", {"-c", "\"$0\" 2>&1", ERROR_PROBE}, {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kBoth);
  EXPECT_EQ(run.err, "");
}

TEST(StandardError, AtATerminalShowsInTheOrderWritten) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(ERROR_PROBE));
  EXPECT_EQ(session.wait_exit(10), 0);
  std::string shown;
  for (char c : session.output())
    if (c != '\r') shown += c;
  EXPECT_NE(shown.find(kBoth), std::string::npos) << shown;
}

// At a terminal, output goes out up to the last line end of each write, as
// a line-buffered stream's does: a program stopped by a signal loses its
// unfinished line only.
TEST(StandardOutput, AtATerminalGoesOutThroughTheLastLineEnd) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(ERROR_PROBE, {"PROBE_STOPPED=1"}));
  int signal = 0;
  session.wait_exit(10, &signal);
  EXPECT_EQ(signal, SIGTERM);
  std::string shown;
  for (char c : session.output())
    if (c != '\r') shown += c;
  EXPECT_NE(shown.find("първи\nвтори\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("трети"), std::string::npos) << shown;
}

}  // namespace
