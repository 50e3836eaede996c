// Typed input at a real terminal, through the real programs run as jobs of
// a job-control shell (so that a stop would show as "[stopped]"):
// Ctrl+Z and Ctrl+D end the input at every kind of prompt, alone or with
// the Enter after them; Ctrl+Z is a key at a key wait; a key wait takes one
// key, never the answers typed after it, and a letter whose bytes arrive
// apart is one key; Backspace erases a whole Cyrillic letter on a terminal
// without `iutf8`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "pty_session.h"
#include "test_helpers.h"

namespace {

namespace ts = testing_support;
using ts::contains;


// Starts `program` as the foreground job of the stand-in shell.
bool start_job(ts::PtySession& session, const char* program) {
  return session.start(JOBSHELL, {ts::kKeepsMemory, std::string("JOB_PROGRAM=") + program,
                                  "JOB_MODE=stop"});
}

// Waits until the terminal has the program's modes, Ctrl+Z a line end and
// not a stop. Lines typed before are given time to be taken first.
bool wait_for_line_read(const ts::PtySession& session) {
  usleep(100000);
  for (int i = 0; i < 2500; ++i) {
    termios t = session.modes();
    if ((t.c_lflag & ICANON) != 0 && t.c_cc[VSUSP] == _POSIX_VDISABLE) return true;
    usleep(2000);
  }
  return false;
}

// The program has come to its end, without a stop on the way.
void expect_normal_end(ts::PtySession& session, const std::string& what) {
  EXPECT_TRUE(session.wait_for("[exit 0]", 5)) << what << ": " << session.output();
  EXPECT_FALSE(contains(session.output(), "[stopped]")) << what;
  EXPECT_EQ(session.wait_exit(5), 0) << what;
}

struct EndKeys {
  const char* what;
  const char* keys;
};

const EndKeys kEnds[] = {
    {"CtrlZ", "\x1a"},
    {"CtrlZThenEnter", "\x1a\r"},
    {"CtrlD", "\x04"},
    {"CtrlDThenEnter", "\x04\r"},
};

class EndOfInput : public ::testing::TestWithParam<EndKeys> {};

// The lines end; the pattern typed next is read as the pattern, so the
// Enter after the end was not taken for an empty pattern.
TEST_P(EndOfInput, EndsTheLinesOfLinefind) {
  ts::PtySession session;
  ASSERT_TRUE(start_job(session, LINEFIND));
  termios before = session.initial_modes();
  ASSERT_TRUE(session.wait_for("ctrl+Z за край\r\n", 5));
  session.send("ab\rac\r");
  ASSERT_TRUE(wait_for_line_read(session));
  session.send(GetParam().keys);
  ASSERT_TRUE(session.wait_for(" Въведете низ за търсене:\r\n", 5)) << session.output();
  session.send("b\r");
  ASSERT_TRUE(session.wait_for("път(и)!\r\n", 5)) << session.output();
  EXPECT_TRUE(contains(session.output(), " Ред 0:  ab\r\n\r\n Низът се среща 1 път(и)!"))
      << session.output();
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  session.send("q");
  expect_normal_end(session, GetParam().what);
  EXPECT_TRUE(ts::same_modes(session.modes(), before)) << "the terminal's own settings back";
}

// The numbers of fifolifo end; the closing pause still waits for its key.
TEST_P(EndOfInput, EndsTheNumbersOfFifolifo) {
  ts::PtySession session;
  ASSERT_TRUE(start_job(session, FIFOLIFO));
  ASSERT_TRUE(session.wait_for("('/' за край): ", 5));
  session.send("1 2 3\r");
  ASSERT_TRUE(wait_for_line_read(session));
  session.send(GetParam().keys);
  ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 5)) << session.output();
  EXPECT_TRUE(contains(session.output(), " Опашката е: 1  2  3  \r\n Стекът е: 3  2  1  "))
      << session.output();
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  usleep(200000);
  EXPECT_FALSE(contains(session.output(), "[exit")) << "the pause took no Enter";
  session.send("q");
  expect_normal_end(session, GetParam().what);
}

// The count prompt of markmean ends: straight to the closing key wait.
TEST_P(EndOfInput, EndsTheNumberPromptOfMarkmean) {
  ts::PtySession session;
  ASSERT_TRUE(start_job(session, MARKMEAN));
  ASSERT_TRUE(session.wait_for("Въведете брой оценки <= 30: ", 5));
  ASSERT_TRUE(wait_for_line_read(session));
  session.send(GetParam().keys);
  ASSERT_TRUE(session.wait_for_raw_mode(5)) << session.output();
  usleep(200000);
  EXPECT_FALSE(contains(session.output(), "[exit")) << "the key wait took no Enter";
  session.send("q");
  expect_normal_end(session, GetParam().what);
  EXPECT_FALSE(contains(session.output(), "Грешка!"));
}

INSTANTIATE_TEST_SUITE_P(Keys, EndOfInput, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndKeys>& info) {
                           return std::string(info.param.what);
                         });

// At a key wait Ctrl+Z is a key like any other: linefind's closing _getch
// takes it and the program ends.
TEST(KeyWait, CtrlZIsAKey) {
  ts::PtySession session;
  ASSERT_TRUE(start_job(session, LINEFIND));
  ASSERT_TRUE(session.wait_for("ctrl+Z за край\r\n", 5));
  session.send("\x04");
  ASSERT_TRUE(session.wait_for(" Въведете низ за търсене:\r\n", 5));
  session.send("b\r");
  ASSERT_TRUE(session.wait_for(" Няма\r\n", 5));
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  session.send("\x1a");
  expect_normal_end(session, "Ctrl+Z at _getch");
}

// markmean after "Грешка!" waits for a key, and the user types ahead of it.
struct AheadCase {
  const char* what;
  std::vector<std::string> pieces;  // sent with a pause between them
};

class TypedAhead : public ::testing::TestWithParam<AheadCase> {};

TEST_P(TypedAhead, TheKeyWaitTakesOneKeyAndTheAnswersStay) {
  const AheadCase& c = GetParam();
  ts::PtySession session;
  ASSERT_TRUE(start_job(session, MARKMEAN));
  ASSERT_TRUE(session.wait_for("Въведете брой оценки <= 30: ", 5));
  session.send("1\r");
  ASSERT_TRUE(session.wait_for("Грешка!", 5));
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  std::size_t from = session.output().size();
  for (std::size_t i = 0; i < c.pieces.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.send(c.pieces[i]);
  }
  session.send("3\r4\r5\r6\r");
  ASSERT_TRUE(session.wait_for("Средният успех е: 5", 5, from)) << session.output().substr(from);
  EXPECT_FALSE(contains(session.output().substr(from), "Грешка!")) << c.what;
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  session.send("q");
  expect_normal_end(session, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedAhead,
    ::testing::Values(AheadCase{"ArrowUp", {"\033[A"}}, AheadCase{"F5", {"\033[15~"}},
                      AheadCase{"F1", {"\033OP"}}, AheadCase{"AltX", {"\033x"}},
                      AheadCase{"CyrillicLetter", {"ж"}},
                      AheadCase{"CyrillicLetterOnASlowLink", {"\xd0", "\xb6"}},
                      AheadCase{"ArrowOnASlowLink", {"\033[", "A"}}),
    [](const ::testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.what); });

// A Ctrl+Z typed while the program prints, before its first read, never
// stops it: it waits in the input for that read. Ctrl+C still interrupts,
// and the terminal gets its own modes back.
TEST(CtrlZ, TypedWhileTheProgramPrintsDoesNotStopIt) {
  ts::PtySession session;
  ASSERT_TRUE(start_job(session, BITLADDER));
  termios before = session.initial_modes();
  ASSERT_TRUE(session.wait_for(" Програмата моделира", 5));
  session.send("\x1a");
  usleep(500000);
  EXPECT_FALSE(contains(session.output(), "[stopped]")) << session.output();
  EXPECT_FALSE(contains(session.output(), "Въведете n")) << "still printing its opening";
  session.send("\x03");
  ASSERT_TRUE(session.wait_for("[signal 2]", 5)) << session.output();
  EXPECT_FALSE(contains(session.output(), "[stopped]"));
  EXPECT_TRUE(ts::same_modes(session.modes(), before)) << "the terminal's own modes back";
}

// A fresh pseudo-terminal has `iutf8` off: Backspace must still erase the
// whole letter, not one of its two bytes.
TEST(LineEditing, BackspaceErasesACyrillicLetter) {
  ts::PtySession session;
  ASSERT_TRUE(start_job(session, LINEFIND));
  termios before = session.initial_modes();
  ASSERT_EQ(before.c_iflag & IUTF8, 0u) << "the terminal starts without iutf8";
  ASSERT_TRUE(session.wait_for("ctrl+Z за край\r\n", 5));
  ASSERT_TRUE(wait_for_line_read(session));
  session.send("абв\x7f\r");
  session.send("\x1a");
  ASSERT_TRUE(session.wait_for(" Въведете низ за търсене:\r\n", 5));
  session.send("б\r");
  ASSERT_TRUE(session.wait_for("път(и)!\r\n", 5)) << session.output();
  EXPECT_TRUE(contains(session.output(), " Ред 0:  аб\r\n")) << session.output();
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  session.send("q");
  expect_normal_end(session, "Backspace");
  EXPECT_TRUE(ts::same_modes(session.modes(), before)) << "iutf8 is off again at the end";
}

}  // namespace
