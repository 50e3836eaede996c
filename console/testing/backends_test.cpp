// The terminal backend and the scripted one agree on what the programs
// print, and the terminal one writes the escapes a terminal needs only when
// it talks to one.
#include <gtest/gtest.h>

#include <string>

#include "process.h"
#include "pty_session.h"

namespace {

namespace ts = testing_support;

// Keeps only what lies outside braces, so "a{cls}b" gives "ab"; an opening brace that is never
// closed drops the rest of the text.
std::string without_markers(const std::string& text) {
  std::string out;
  bool in_marker = false;
  for (char c : text) {
    if (c == '{') in_marker = true;
    if (!in_marker) out.push_back(c);
    // Cleared after the copy step, so the closing brace is left out too.
    if (c == '}') in_marker = false;
  }
  return out;
}

const char* kCommands = "cls\ncolor FA\ntitle Опашка и стек. \npause\nchcp 1251\nmode 650\n";

TEST(Backends, PipedTerminalOutputIsTheScriptWithoutItsMarkers) {
  ts::RunOptions options;
  options.input = kCommands;
  ts::RunResult scripted = ts::run_program(PROBE_SCRIPT, {}, options);
  ts::RunResult terminal = ts::run_program(PROBE_TERMINAL, {}, options);
  EXPECT_EQ(terminal.exit_code, 0);
  EXPECT_EQ(terminal.err, "");
  EXPECT_EQ(terminal.out, without_markers(scripted.out));
  EXPECT_EQ(terminal.out.find('\033'), std::string::npos) << "no escapes into a pipe";
}

struct TerminalCase {
  const char* name;
  const char* env;  // added to the environment, or ""
  bool colours;
  // Covers the escapes of cls as well as those of the title.
  bool titles;
};

class TerminalCommands : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalCommands, WritesAndUndoesTheEscapes) {
  const TerminalCase& c = GetParam();
  ts::PtySession session;
  std::vector<std::string> env;
  if (*c.env != '\0') env.push_back(c.env);
  ASSERT_TRUE(session.start(PROBE_TERMINAL, env));
  termios before = session.initial_modes();
  for (const char* command : {"cls\r", "color FA\r", "title Опашка и стек. \r"}) {
    // The wait looks only past this point; otherwise the "[0]" of an earlier command would satisfy
    // it at once.
    std::size_t from = session.output().size();
    session.send(command);
    ASSERT_TRUE(session.wait_for("[0]\r\n", 5, from)) << command;
  }
  session.send("pause\r");
  ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 5));
  // The prompt alone is not enough: in line mode the terminal would hold the arrow's bytes until a
  // line end.
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  session.send("\033[A");  // an arrow: one key, nothing left behind
  ASSERT_TRUE(session.wait_for(" . . . \r\n[0]\r\n", 5));
  // Ctrl-D ends the input only in line mode, so this step also relies on pause having left raw
  // mode.
  session.send("\x04");  // end of input: the probe ends
  EXPECT_EQ(session.wait_exit(5), 0);
  const std::string& out = session.output();
  auto has = [&](const std::string& part) { return out.find(part) != std::string::npos; };
  EXPECT_EQ(has("\033[H\033[2J"), c.titles) << "cls";
  // F, the first digit, is the background (#FFFFFF, code 11) and A the text (#00FF00, code 10).
  EXPECT_EQ(has("\033]11;#FFFFFF\007\033]10;#00FF00\007\033[39;49m"), c.colours) << "color FA";
  EXPECT_EQ(has("\033[22;0t\033]0;Опашка и стек. \007"), c.titles) << "title, saved first";
  EXPECT_EQ(has("\033[0m\033]110;\007\033]111;\007"), c.colours) << "colours undone";
  EXPECT_EQ(has("\033[23;0t"), c.titles) << "title undone";
  // Searched without ESC, since a terminal's echo commonly shows that byte as ^[.
  EXPECT_FALSE(has("[A")) << "the arrow's bytes were all taken by the key wait";
  EXPECT_TRUE(ts::same_modes(session.modes(), before));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, TerminalCommands,
    testing::ValuesIn(std::vector<TerminalCase>{
        {"xterm", "", true, true},
        {"no colour", "NO_COLOR=1", false, true},
        {"dumb terminal", "TERM=dumb", false, false},
    }),
    [](const testing::TestParamInfo<TerminalCase>& info) {
      // GoogleTest wants unique names without spaces, so they come from the flags and not from
      // `name`; a new case needs a pair of flags not yet used.
      return std::string(info.param.colours ? "Colours" : "NoColours") +
             (info.param.titles ? "Escapes" : "NoEscapes");
    });

}  // namespace
