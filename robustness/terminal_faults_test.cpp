// The real programs in a pseudo-terminal, ended or interrupted the ways a
// user's terminal can end them: a signal during a key wait, during a timed
// pause and during a tone; every signal whose default action ends a
// process; Ctrl+C as the first process of a PID namespace; a stop from
// outside and a resume during a key wait; standard output closed early. Afterwards the terminal's modes are
// those from before, and the escapes that put colours and title back have
// been written where the program had changed them.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "alsa_config.h"
#include "process.h"
#include "pty_session.h"
#include "test_helpers.h"

namespace {

namespace ts = testing_support;
using ts::answer_grade_book_to_pause;
using ts::contains;

const std::string kColoursBack = "\033[0m";
const std::string kTitleBack = "\033[23;0t";

// An ALSA configuration whose "default" device takes the tones into a file,
// so that a tone really plays through the sound library.
struct SoundToFile {
  ts::ScratchFolder dir{"terminal_faults"};
  std::string conf = ts::write_alsa_file_device(dir / "asound.conf", dir / "tones.raw");
};

// Where the program is when the fault comes.
using Reach = std::function<void(ts::PtySession&)>;

// The short grade book in its first timed pause, after the title and the
// text colour have been set.
void markbook2_in_sleep(ts::PtySession& session) {
  ASSERT_TRUE(session.wait_for("KO-DELMA student's system with GRADES", 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// The grade book during its fourth banner tone (400 ms), after the title
// and colours have been set: the cursor move to row 4 comes just before it.
void markbook_in_tone(ts::PtySession& session) {
  ASSERT_TRUE(session.wait_for("\033[5;11H", 15));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The line search in its closing key wait (_getch), after ten lines and a
// pattern.
void linefind_at_getch(ts::PtySession& session) {
  for (int i = 0; i < 10; ++i) session.send("ab\r");
  session.send("b\r");
  ASSERT_TRUE(session.wait_for_raw_mode(10));
}

struct SignalCase {
  const char* what;
  const char* program;
  Reach reach;
  int signal_number;
  bool restores_colours_and_title;  // the program had changed both
  bool sound_to_file;
};

class SignalFault : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalFault, EndsByTheSignalAndLeavesTheTerminalAsItWas) {
  const SignalCase& c = GetParam();
  SoundToFile sound;
  std::vector<std::string> env = {ts::kKeepsMemory};
  if (c.sound_to_file) env.push_back("ALSA_CONFIG_PATH=" + sound.conf);
  ts::PtySession session;
  ASSERT_TRUE(session.start(c.program, env));
  termios before = session.initial_modes();
  c.reach(session);
  if (::testing::Test::HasFatalFailure()) return;
  std::size_t fault_at = session.output().size();
  session.kill_with(c.signal_number);
  int ended_by = 0;
  EXPECT_EQ(session.wait_exit(5, &ended_by), -1) << c.what;
  EXPECT_EQ(ended_by, c.signal_number) << c.what << ": the signal still ends the program";
  std::string tail = session.output().substr(fault_at);
  if (c.restores_colours_and_title) {
    EXPECT_TRUE(contains(tail, kColoursBack)) << c.what << ": colours put back";
    EXPECT_TRUE(contains(tail, kTitleBack)) << c.what << ": title put back";
  }
  EXPECT_TRUE(ts::same_modes(session.modes(), before)) << c.what << ": terminal modes";
}

INSTANTIATE_TEST_SUITE_P(
    RealPrograms, SignalFault,
    ::testing::Values(
        SignalCase{"SIGINT during the key wait of _getch", LINEFIND, linefind_at_getch, SIGINT,
                   false, false},
        SignalCase{"SIGHUP during the key wait of _getch", LINEFIND, linefind_at_getch, SIGHUP,
                   false, false},
        SignalCase{"SIGTERM during the key wait of pause", MARKBOOK2, answer_grade_book_to_pause,
                   SIGTERM, true, false},
        SignalCase{"SIGINT during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGINT, true,
                   false},
        SignalCase{"SIGTERM during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGTERM, true,
                   false},
        SignalCase{"SIGINT during a tone on a sound device", MARKBOOK, markbook_in_tone, SIGINT,
                   true, true},
        SignalCase{"SIGINT during a tone without a sound device", MARKBOOK, markbook_in_tone,
                   SIGINT, true, false},
        SignalCase{"SIGQUIT during the key wait of _getch", LINEFIND, linefind_at_getch, SIGQUIT,
                   false, false},
        SignalCase{"SIGUSR1 during the key wait of pause", MARKBOOK2, answer_grade_book_to_pause,
                   SIGUSR1, true, false},
        SignalCase{"SIGUSR2 during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGUSR2, true,
                   false},
        SignalCase{"SIGALRM during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGALRM, true,
                   false},
        SignalCase{"SIGVTALRM during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGVTALRM, true,
                   false},
        SignalCase{"SIGPROF during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGPROF, true,
                   false},
        SignalCase{"SIGXCPU during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGXCPU, true,
                   false},
        SignalCase{"SIGXFSZ during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGXFSZ, true,
                   false},
        SignalCase{"SIGPWR during a timed pause", MARKBOOK2, markbook2_in_sleep, SIGPWR, true,
                   false},
        SignalCase{"SIGABRT during the key wait of _getch", LINEFIND, linefind_at_getch, SIGABRT,
                   false, false},
        SignalCase{"a real-time signal during a timed pause", MARKBOOK2, markbook2_in_sleep,
                   SIGRTMIN + 3, true, false}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return ts::test_name(info.param.what); });

// A stop sent from outside (kill -TSTP) at the key wait: the shell gets its
// modes, colours and title back while the program is stopped; after "fg"
// the colours and title are made again, the wait takes one key without echo,
// and the program ends normally with everything put back.
TEST(StopAndResume, KeyWaitGoesOnAfterAStopAndFg) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(JOBSHELL, {ts::kKeepsMemory, std::string("JOB_PROGRAM=") + MARKBOOK2,
                                       "JOB_MODE=stop"}));
  termios before = session.initial_modes();
  answer_grade_book_to_pause(session);
  if (HasFatalFailure()) return;
  std::size_t stop_at = session.output().size();
  session.signal_foreground(SIGTSTP);
  ASSERT_TRUE(session.wait_for("[stopped]", 5, stop_at)) << "the program stops";
  std::string stopped = session.output().substr(stop_at);
  EXPECT_TRUE(contains(stopped, kColoursBack)) << "colours put back while stopped: " << stopped;
  EXPECT_TRUE(contains(stopped, kTitleBack)) << "title put back while stopped: " << stopped;
  EXPECT_TRUE(ts::same_modes(session.modes(), before)) << "the shell gets its modes back";

  std::size_t fg_at = session.output().size();
  session.send("fg\r");
  ASSERT_TRUE(session.wait_for("[continued]", 5, fg_at));
  ASSERT_TRUE(session.wait_for_raw_mode(5)) << "the key wait is raw again";
  ASSERT_TRUE(session.wait_for("\033[97;40m", 5, fg_at)) << "the text colour is made again";
  std::string resumed = session.output().substr(fg_at);
  EXPECT_TRUE(contains(resumed, "\033[22;0t\033]0;Dynamic double-subscripted array example, "
                                "pointer to pointer version. \007"))
      << "the title is saved and set again: " << resumed;
  std::size_t key_at = session.output().size();
  session.send("x");
  ASSERT_TRUE(session.wait_for("[exit 0]", 5, key_at)) << session.output().substr(key_at);
  std::string tail = session.output().substr(key_at);
  EXPECT_EQ(tail.rfind("\r\n0\r\n", 0), 0u)
      << "the key is not echoed, the pause returned 0: " << tail;
  EXPECT_TRUE(contains(tail, kColoursBack));
  EXPECT_TRUE(contains(tail, kTitleBack));
  EXPECT_EQ(session.wait_exit(5), 0);
  EXPECT_TRUE(ts::same_modes(session.modes(), before));
}

// As the first process of a PID namespace (a container's init) a signal
// with its default action is ignored, so re-raising Ctrl+C after the
// restore would leave the program running; it still ends, with the status
// a shell gives an interrupted program.
TEST(FirstProcessOfANamespace, CtrlCStillEndsTheProgram) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(JOBSHELL, {ts::kKeepsMemory, std::string("JOB_PROGRAM=") + MARKBOOK2,
                                       "JOB_MODE=init"}));
  termios before = session.initial_modes();
  if (session.wait_for("[no namespace]", 0.3)) GTEST_SKIP() << "no PID namespace can be made here";
  answer_grade_book_to_pause(session);
  if (HasFatalFailure()) return;
  std::size_t fault_at = session.output().size();
  session.send("\x03");
  EXPECT_TRUE(session.wait_for("[exit " + std::to_string(128 + SIGINT) + "]", 5, fault_at))
      << session.output().substr(fault_at);
  std::string tail = session.output().substr(fault_at);
  EXPECT_TRUE(contains(tail, kColoursBack)) << tail;
  EXPECT_TRUE(contains(tail, kTitleBack)) << tail;
  EXPECT_TRUE(ts::same_modes(session.modes(), before));
}

// `markbook | head -1` at a terminal: once the pipe is closed the program
// ends at its next write, without waiting for anything, and leaves the
// terminal's modes as they were (with its output a pipe it changes no
// colours and no title, and writes no escapes to the terminal).
TEST(OutputClosedEarly, ProgramEndsAndTheTerminalIsUntouched) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(JOBSHELL, {ts::kKeepsMemory, std::string("JOB_PROGRAM=") + MARKBOOK,
                                       "JOB_MODE=head"}));
  termios before = session.initial_modes();
  int status = session.wait_exit(10);
  EXPECT_TRUE(status == 0 || status == 128 + SIGPIPE) << "ended by a write to the closed pipe, "
                                                      << "or normally: " << session.output();
  const std::string& out = session.output();
  EXPECT_TRUE(contains(out, "[head] \r\n")) << "the first line is the empty one: " << out;
  EXPECT_FALSE(contains(out, "\033")) << "no escape reaches the terminal: " << out;
  EXPECT_TRUE(ts::same_modes(session.modes(), before));
}

}  // namespace
