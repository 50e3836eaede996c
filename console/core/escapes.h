// The escape sequences that the escape-writing screen writes
// (backends/escapes/, for the terminal and the page), every one used, one
// function or constant each.
//
//   ESC [ H  ESC [ 2 J      cursor to the top left, screen cleared
//   ESC [ row ; col H       cursor to a cell (1-based)
//   ESC [ fg ; bg m         text colours (SGR 30-37/90-97, 40-47/100-107)
//   ESC [ 39 ; 49 m         text in the window's colours
//   ESC [ 0 m               text colours back to the terminal's own
//   ESC ] 10 ; #rrggbb BEL  default foreground: recolours the whole window
//   ESC ] 11 ; #rrggbb BEL  default background: recolours the whole window
//   ESC ] 110 ; BEL         default foreground reset
//   ESC ] 111 ; BEL         default background reset
//   ESC [ 8 ]               Linux console: current colours become the default
//   ESC [ 22 ; 0 t          window title pushed (saved)
//   ESC ] 0 ; text BEL      window title set
//   ESC [ 23 ; 0 t          window title popped (restored)
#pragma once

#include <string>
#include <string_view>

namespace con::escapes {

// The screen cleared, the cursor at the top left.
std::string clear_screen();

// The cursor to column x, row y (0-based).
std::string cursor_to(int x, int y);

// Text in console colours fg and bg (0-15).
std::string text_colours(int fg, int bg);

// Text colours back to the terminal's own.
inline const char* const kColoursOff = "\033[0m";

// The whole window in console colours bg and fg: its default colours set,
// then the text in them, so that what is written and what is cleared later
// takes them too.
std::string window_colours(int bg, int fg);

// The window's default colours back to the terminal's own.
inline const char* const kWindowColoursReset = "\033]110;\007\033]111;\007";

// Linux console: the current colours become the default ones.
inline const char* const kLinuxDefaultColours = "\033[8]";

// The window title set to `text`, control characters shown as blanks.
std::string title(std::string_view text);

// The window title saved and put back.
inline const char* const kTitlePush = "\033[22;0t";
inline const char* const kTitlePop = "\033[23;0t";

}  // namespace con::escapes
