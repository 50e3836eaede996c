// A small model of a terminal's screen, enough to tell what a user sees
// after a program's output: the characters and colours of every cell, with
// the window's own colours (OSC 10/11) that cells in the default colours
// show. It understands UTF-8 text, CR, LF, BS, TAB, cursor moves (CUP, CUU,
// CUD, CUF, CUB), clears of the screen and of lines (ED, EL, painted in the
// current background as xterm does), SGR colours (39/49, 30-37, 40-47,
// 90-97, 100-107, 0) and OSC 10/11/110/111; other sequences are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

class ScreenModel {
 public:
  ScreenModel(int columns, int rows);

  // Takes more of the byte stream the program wrote.
  void feed(const std::string& bytes);

  // What a cell shows: its character and its colours as #RRGGBB, with the
  // default colours resolved to the window's ("default" where the window's
  // colour was never set).
  struct Shown {
    char32_t character;
    std::string foreground, background;
  };
  Shown at(int column, int row) const;

  // The first cell that does not show background `bg`, or whose character
  // (other than a blank) does not show foreground `fg`; empty when every
  // cell does. Described as "row R column C: 'x' FG on BG".
  std::string first_cell_not_in(const std::string& fg, const std::string& bg) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  // A colour as the terminal keeps it: -1 default, else an SGR colour
  // (30-37, 90-97 for foregrounds; 40-47, 100-107 for backgrounds).
  struct Cell {
    char32_t character = U' ';
    int fg = -1, bg = -1;
  };
  void put(char32_t c);
  void line_feed();
  void erase(int row, int from, int to);
  void csi(const std::string& params, char final_byte);
  void osc(const std::string& text);
  std::string resolve(int sgr, bool foreground) const;

  int columns_, rows_;
  std::vector<Cell> cells_;
  int row_ = 0, column_ = 0;
  bool wrap_pending_ = false;
  int fg_ = -1, bg_ = -1;
  std::string window_fg_ = "default", window_bg_ = "default";
  // Parser state.
  enum class State { text, escape, csi, osc, osc_escape } state_ = State::text;
  std::string sequence_;
  char32_t code_point_ = 0;
  int continuation_ = 0;
};

}  // namespace testing_support
