// A model of a terminal's screen, fed with what a program writes to it: the
// cells with their characters and colours, the window's own colours and
// title, and the screens that a clear wiped away. It understands what the
// suite's terminal backend writes (an xterm-like terminal): text in UTF-8,
// CR, LF, BS, TAB, BEL; CSI cursor moves, erases (filled with the current
// background, as xterm does), SGR colours, the title stack; OSC 0/2 titles
// and OSC 10/11 window colours with their resets 110/111. Everything else
// is taken off the stream and ignored. The sample sessions of the program
// pages and the tests of what a terminal shows both read it.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A colour: -1 for the window's default, 0-15 for the sixteen ANSI colours
// in SGR order (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, then the bright ones).
struct Cell {
  std::string glyph = " ";  // one character, UTF-8
  int fg = -1, bg = -1;
  bool bold = false;
  bool operator==(const Cell& o) const {
    return glyph == o.glyph && fg == o.fg && bg == o.bg && bold == o.bold;
  }
};

using Row = std::vector<Cell>;

// The sixteen standard terminal colours as #RRGGBB, by ANSI colour number:
// the test oracle's own table, kept apart from the console layer's palette.
extern const char* const kPalette[16];

// A screen as it stands at one moment: the rows scrolled away since the
// last clear, then the window's rows.
struct Snapshot {
  std::vector<Row> scrolled;
  std::vector<Row> window;
  std::string window_fg, window_bg;  // #rrggbb set by OSC 10/11; empty: the terminal's own
  std::string title;
  int cursor_row = 0, cursor_column = 0;  // where the next character goes

  // The text of every row since the last clear, blanks at the ends of rows
  // and empty rows at the bottom left out.
  std::string text() const;
};

class ScreenModel {
 public:
  ScreenModel(int columns, int rows);

  void feed(const std::string& bytes);

  Snapshot snapshot() const;
  // The screens as they stood just before each clear that wiped text away.
  const std::vector<Snapshot>& cleared() const { return cleared_; }
  int bells() const { return bells_; }

  // The first cell of the window that does not show background `bg`, or
  // whose character (other than a blank) does not show foreground `fg`
  // (both #RRGGBB; a cell in the default colours shows the window's, or
  // "default" where they were never set); empty when every cell does.
  // Described as "row R column C: 'x' FG on BG".
  std::string first_cell_not_in(const std::string& fg, const std::string& bg) const;

 private:
  struct Pen {
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
  };

  void put(const std::string& glyph);
  void line_feed();
  void csi(const std::string& params, char final);
  void osc(const std::string& body);
  void sgr(const std::vector<int>& codes);
  void erase(int row, int from, int to);  // columns [from, to)
  void clear_all();
  bool blank() const;
  Cell blank_cell() const;

  int columns_, rows_;
  std::vector<Row> window_, scrolled_;
  std::vector<Snapshot> cleared_;
  int row_ = 0, column_ = 0;
  bool wrap_pending_ = false;
  Pen pen_;
  std::string window_fg_, window_bg_, title_;
  std::vector<std::string> titles_;
  int bells_ = 0;

  // Parser state across feeds.
  enum class State { text, escape, csi, osc, osc_escape } state_ = State::text;
  std::string sequence_, utf8_;
  std::size_t utf8_left_ = 0;
};

}  // namespace testing_support
