// The command interpreter's parser.
#include "core/commands.h"

#include <gtest/gtest.h>

namespace {

using Kind = con::Command::Kind;

// One command line with everything expected of it: each parsed field except the word, and the
// marker text made from the result. The word is checked only through the marker, where known
// commands show it in lower case.
struct CommandCase {
  const char* line;
  Kind kind;
  const char* argument;
  int background;
  int foreground;
  bool accepted;
  const char* marker;
};

class ParseCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(ParseCommand, Parses) {
  const CommandCase& c = GetParam();
  // A fresh parse for each case; the checks below do not stop at the first failure, so one run
  // shows every field that differs.
  con::Command parsed = con::parse_command(c.line);
  EXPECT_EQ(parsed.kind, c.kind) << c.line;
  EXPECT_EQ(parsed.argument, c.argument) << c.line;
  EXPECT_EQ(parsed.background, c.background) << c.line;
  EXPECT_EQ(parsed.foreground, c.foreground) << c.line;
  EXPECT_EQ(parsed.accepted, c.accepted) << c.line;
  // The original line goes in as well, because the marker of an unknown command is built from it.
  EXPECT_EQ(con::marker_text(parsed, c.line), c.marker) << c.line;
}

// "FA" gives 15 on the background and 10 on the foreground, as the first digit is the background.
// "AA" decodes to 10 twice and is refused, leaving both at -1. The title cases pin the blanks that
// must survive, and the empty line is an unknown command.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommand,
    testing::ValuesIn(std::vector<CommandCase>{
        {"cls", Kind::cls, "", -1, -1, true, "cls"},
        {"CLS", Kind::cls, "", -1, -1, true, "cls"},
        {"pause", Kind::pause, "", -1, -1, true, "pause"},
        {"PAUSE", Kind::pause, "", -1, -1, true, "pause"},
        {"chcp 1251", Kind::chcp, "1251", -1, -1, true, "chcp 1251"},
        {"mode 650", Kind::mode, "650", -1, -1, true, "mode 650"},
        {"color FA", Kind::color, "FA", 15, 10, true, "color FA"},
        {"color ec", Kind::color, "ec", 14, 12, true, "color ec"},
        {"color 67", Kind::color, "67", 6, 7, true, "color 67"},
        {"color 0E", Kind::color, "0E", 0, 14, true, "color 0E"},
        {"color 7", Kind::color, "7", 0, 7, true, "color 7"},
        {"color", Kind::color, "", -1, -1, true, "color"},
        {"color AA", Kind::color, "AA", -1, -1, false, "color AA"},
        {"color XY", Kind::color, "XY", -1, -1, false, "color XY"},
        {"color 123", Kind::color, "123", -1, -1, false, "color 123"},
        {"Title Program. ", Kind::title, "Program. ", -1, -1, true, "title Program. "},
        {"title  two  blanks", Kind::title, " two  blanks", -1, -1, true, "title  two  blanks"},
        {"dir /s", Kind::unknown, "/s", -1, -1, true, "system dir /s"},
        {"rm -rf /; cls", Kind::unknown, "-rf /; cls", -1, -1, true, "system rm -rf /; cls"},
        {"", Kind::unknown, "", -1, -1, true, "system "},
    }));

}  // namespace
