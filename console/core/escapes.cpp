// The escape sequences, built from the console palette.
#include "core/escapes.h"

#include "core/palette.h"

namespace con::escapes {

// Builds each sequence as a string and writes nothing itself. Note the order of the colours: text
// takes foreground first, the window background first.
std::string clear_screen() { return "\033[H\033[2J"; }

// The row goes first and both count from 1: x 4, y 2 gives "3;5".
std::string cursor_to(int x, int y) {
  return "\033[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
}

std::string text_colours(int fg, int bg) {
  return "\033[" + std::to_string(sgr_foreground(fg)) + ";" + std::to_string(sgr_background(bg)) +
         "m";
}

std::string window_colours(int bg, int fg) {
  return std::string("\033]11;") + palette_rgb(bg) + "\007" + "\033]10;" + palette_rgb(fg) +
         "\007" + "\033[39;49m";
}

std::string title(std::string_view text) {
  std::string seq = "\033]0;";
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    // A BEL inside the text would end the sequence early. The unsigned byte keeps values from 0x80
    // up out of the control range.
    seq.push_back(b < 0x20 || b == 0x7F ? ' ' : c);
  }
  seq += "\007";
  return seq;
}

}  // namespace con::escapes
