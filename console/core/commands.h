// The console command interpreter's parser: a command line in, what to do out.
#pragma once

#include <string>
#include <string_view>

namespace con {

struct Command {
  enum class Kind { cls, color, title, pause, chcp, mode, unknown };
  Kind kind = Kind::unknown;
  std::string word;      // the command word, lower case
  std::string argument;  // the rest after the blank that follows the word
  // color: background and foreground digits, both -1 for the terminal's own
  // colours; `accepted` is false for equal digits or a malformed argument.
  int background = -1;
  int foreground = -1;
  bool accepted = true;
};

Command parse_command(std::string_view line);

// The marker text of a command for the scripted backend ("cls",
// "color FA", "title Text", "system what was asked" for an unknown one).
std::string marker_text(const Command& command, std::string_view line);

}  // namespace con
