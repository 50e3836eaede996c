// The real short edition of the grade book in a pseudo-terminal: the
// escapes a terminal needs, a key that ends the pause without echo, and the
// terminal's modes, colours and title put back, also after Ctrl+C.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "process.h"
#include "pty_session.h"
#include "test_helpers.h"

namespace {

namespace ts = testing_support;


using testing_support::contains;

// Runs the program once through to its end. The terminal modes are taken before any answer is
// typed and compared again after the exit, so a mode changed for the key wait and left that way
// fails the test.
TEST(MarkbookTerminal, LooksRightAndEndsThePauseOnOneUnechoedKey) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(MARKBOOK2, {ts::kKeepsMemory}));
  termios before = session.initial_modes();
  ts::answer_grade_book_to_pause(session);
  const std::string& out = session.output();
  EXPECT_TRUE(contains(out, "\033[22;0t\033]0;Dynamic double-subscripted array example, "
                            "pointer to pointer version. \007"))
      << "the title is saved, then set";
  EXPECT_TRUE(contains(out, "\033[97;40m\r\n\t PROGRAMME, CREATED BY SAMPLE TESTEROV"))
      << "bright white on black before the banner";
  EXPECT_TRUE(contains(out, "GRADES\033[H\033[2J Input students number: "))
      << "the screen cleared after the banner";
  // The terminal itself turns each newline into "\r\n" while its output processing is on, so this
  // fails if the program switches that off along with the echo.
  EXPECT_TRUE(contains(out, "\r\nstudent[1]   ")) << "line ends still return the cursor";

  const std::string prompt = "Press any key to continue . . . ";
  std::size_t pause_at = out.find(prompt);
  // One key without Enter: a program still reading whole lines would not see it and would not exit
  // within the wait.
  session.send("x");
  EXPECT_EQ(session.wait_exit(5), 0);
  std::string tail = session.output().substr(pause_at + prompt.size());
  // rfind from position 0 can match only at the very start, so an echoed key, giving "x\r\n0\r\n",
  // fails here.
  EXPECT_EQ(tail.rfind("\r\n0\r\n", 0), 0u) << "the key is not echoed: " << tail;
  EXPECT_TRUE(contains(tail, "\033[0m")) << "colours put back";
  EXPECT_TRUE(contains(tail, "\033[23;0t")) << "title put back";
  EXPECT_TRUE(ts::same_modes(session.modes(), before));
}

TEST(MarkbookTerminal, CtrlCDuringTheKeyWaitLeavesTheTerminalAsItWas) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(MARKBOOK2, {ts::kKeepsMemory}));
  termios before = session.initial_modes();
  ts::answer_grade_book_to_pause(session);
  std::size_t pause_at = session.output().find("Press any key to continue . . . ");
  // The terminal turns byte 3 into SIGINT only while its signal keys are enabled, so the key wait
  // has to leave them on.
  session.send("\x03");
  int signal_number = 0;
  EXPECT_EQ(session.wait_exit(5, &signal_number), -1);
  EXPECT_EQ(signal_number, SIGINT) << "Ctrl+C still interrupts";
  // Cutting the output at the prompt makes sure the resets found below were written after the
  // pause began.
  std::string tail = session.output().substr(pause_at);
  EXPECT_TRUE(contains(tail, "\033[0m"));
  EXPECT_TRUE(contains(tail, "\033[23;0t"));
  EXPECT_TRUE(ts::same_modes(session.modes(), before));
}

}  // namespace
