// Parsing of console command lines.
#include "core/commands.h"

#include <cctype>

namespace con {
namespace {

// Splits a command line into a lower-case word and its argument, picks the kind by the word, and
// can turn the result back into marker text. Only color has its argument decoded here; the other
// kinds pass theirs on as text.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Command parse_command(std::string_view line) {
  Command command;
  std::size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !blank(line[end])) ++end;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (std::size_t i = start; i < end; ++i)
    command.word.push_back(static_cast<char>(
        std::tolower(static_cast<unsigned char>(line[i]))));
  // Drops exactly one blank, so "title  two" keeps the second one in its argument.
  if (end < line.size()) command.argument = std::string(line.substr(end + 1));

  const std::string& w = command.word;
  if (w == "cls") {
    command.kind = Command::Kind::cls;
  } else if (w == "title") {
    command.kind = Command::Kind::title;
  } else if (w == "pause") {
    command.kind = Command::Kind::pause;
  } else if (w == "chcp") {
    command.kind = Command::Kind::chcp;
  } else if (w == "mode") {
    command.kind = Command::Kind::mode;
  } else if (w == "color") {
    command.kind = Command::Kind::color;
    // The trimming moves only this view; command.argument keeps its blanks for the marker.
    std::string_view arg = command.argument;
    while (!arg.empty() && blank(arg.back())) arg.remove_suffix(1);
    while (!arg.empty() && blank(arg.front())) arg.remove_prefix(1);
    if (arg.empty()) return command;  // the terminal's own colours
    // A single digit is the foreground on background 0: "7" gives 0 and 7.
    int bg = arg.size() == 2 ? hex_digit(arg[0]) : 0;
    int fg = hex_digit(arg.back());
    // The colours are stored only after this check, so a refused command leaves both at -1.
    if (arg.size() > 2 || bg < 0 || fg < 0 || bg == fg) {
      command.accepted = false;
      return command;
    }
    command.background = bg;
    command.foreground = fg;
  }
  return command;
}

// An unknown command is quoted from the raw line, since its word has lost its case.
std::string marker_text(const Command& command, std::string_view line) {
  if (command.kind == Command::Kind::unknown)
    return "system " + std::string(line);
  if (command.argument.empty()) return command.word;
  return command.word + " " + command.argument;
}

}  // namespace con
