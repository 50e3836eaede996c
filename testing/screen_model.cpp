/*
 * Turns the bytes a program writes to a terminal into a grid of cells, so that tests can look at
 * what a user would see. feed reads byte by byte through a small state machine: printable
 * characters go to put, finished control sequences to csi or osc. The state lives in members, so a
 * sequence or a UTF-8 letter may be split between two calls. Cursor, pen and pending wrap are
 * shared by all of these steps. Rows pushed off the top are kept in scrolled_, and a cleared
 * screen is saved in cleared_ first.
 */
#include "screen_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testing_support {

namespace {

std::string row_text(const Row& row) {
  std::string line;
  for (const Cell& cell : row) line += cell.glyph;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// An empty field counts as 0, so "5;;3" gives 5, 0, 3, while empty parameters give an empty list.
std::vector<int> numbers(const std::string& params) {
  std::vector<int> out;
  std::stringstream in(params);
  std::string part;
  while (std::getline(in, part, ';')) out.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
  return out;
}

// Missing and 0 both mean the default: a cursor move with no number or with 0 goes one step.
int first_or(const std::vector<int>& values, int fallback) {
  return values.empty() || values[0] == 0 ? fallback : values[0];
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// What a cell in `colour` shows, where the window's own colour is
// `window`.
std::string shown(int colour, const std::string& window) {
  // Any other number, such as the -1 of an unset colour, stands for the window's own colour.
  if (colour >= 0 && colour < 16) return kPalette[colour];
  return window.empty() ? "default" : upper(window);
}

}  // namespace

// The test oracle's own table of the 16 standard terminal colours, in ANSI
// order, written out here on purpose and not taken from the console layer
// (console/core/palette.cpp): an oracle that reused the code under test
// would prove nothing.
const char* const kPalette[16] = {
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
    "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};

// Scrolled rows come first, then the window. Empty lines at the end are dropped but those in
// between stay, and a screen without text gives an empty string.
std::string Snapshot::text() const {
  std::vector<std::string> lines;
  for (const Row& row : scrolled) lines.push_back(row_text(row));
  for (const Row& row : window) lines.push_back(row_text(row));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), window_(rows, Row(columns)) {}

Cell ScreenModel::blank_cell() const {
  Cell cell;
  // Erased cells take the background the pen would write with, which under reverse is its
  // foreground colour.
  cell.bg = pen_.reverse ? pen_.fg : pen_.bg;
  return cell;
}

// Covers the columns from `from` up to but not including `to`, cut to the window's width. The row
// is not checked and must lie in the window.
void ScreenModel::erase(int row, int from, int to) {
  from = std::max(0, from);
  to = std::min(columns_, to);
  for (int c = from; c < to; ++c) window_[row][c] = blank_cell();
}

// Looks at glyphs alone: a screen of coloured spaces is blank.
bool ScreenModel::blank() const {
  if (!scrolled_.empty()) return false;
  for (const Row& row : window_)
    for (const Cell& cell : row)
      if (cell.glyph != " ") return false;
  return true;
}

void ScreenModel::clear_all() {
  // The snapshot has to come before the wipe. Mode 2 followed by mode 3 saves one screen, as the
  // second finds it blank. The cursor stays where it is.
  if (!blank()) cleared_.push_back(snapshot());
  scrolled_.clear();
  for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
}

Snapshot ScreenModel::snapshot() const {
  Snapshot shot;
  shot.scrolled = scrolled_;
  shot.window = window_;
  shot.window_fg = window_fg_;
  shot.window_bg = window_bg_;
  shot.title = title_;
  shot.cursor_row = row_;
  shot.cursor_column = column_;
  return shot;
}

void ScreenModel::line_feed() {
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  // On the last row the text moves instead of the cursor: the top row goes to scrolled_ and a
  // blank one comes in below.
  scrolled_.push_back(window_.front());
  window_.erase(window_.begin());
  window_.push_back(Row(columns_, blank_cell()));
}

void ScreenModel::put(const std::string& glyph) {
  // A glyph in the last column leaves the cursor there, and the wrap waits for the next glyph.
  // With 80 columns the 80th lands in column 79 and the 81st in column 0 of the next row, so a
  // full line followed by "\r\n" does not skip a row.
  if (wrap_pending_) {
    wrap_pending_ = false;
    column_ = 0;
    line_feed();
  }
  Cell& cell = window_[row_][column_];
  cell.glyph = glyph;
  // Reverse is resolved here, so a cell holds the colours as shown and needs no flag.
  cell.fg = pen_.reverse ? pen_.bg : pen_.fg;
  cell.bg = pen_.reverse ? pen_.fg : pen_.bg;
  cell.bold = pen_.bold;
  if (column_ + 1 < columns_) {
    ++column_;
  } else {
    wrap_pending_ = true;
  }
}

void ScreenModel::sgr(const std::vector<int>& given) {
  std::vector<int> codes = given.empty() ? std::vector<int>{0} : given;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int c = codes[i];
    if (c == 0) pen_ = Pen{};
    else if (c == 1) pen_.bold = true;
    else if (c == 22) pen_.bold = false;
    else if (c == 7) pen_.reverse = true;
    else if (c == 27) pen_.reverse = false;
    else if (c >= 30 && c <= 37) pen_.fg = c - 30;
    else if (c >= 90 && c <= 97) pen_.fg = c - 90 + 8;
    else if (c >= 40 && c <= 47) pen_.bg = c - 40;
    else if (c >= 100 && c <= 107) pen_.bg = c - 100 + 8;
    else if (c == 39) pen_.fg = -1;
    else if (c == 49) pen_.bg = -1;
    else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      // In "38;5;9" the foreground becomes 9; a number above 15 falls back to -1. Both extra codes
      // are skipped, or the 5 and the 9 would be read as codes of their own.
      int n = codes[i + 2];
      (c == 38 ? pen_.fg : pen_.bg) = n >= 0 && n < 16 ? n : -1;
      i += 2;
    }
  }
}

void ScreenModel::csi(const std::string& params, char final) {
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=')) return;
  std::vector<int> n = numbers(params);
  wrap_pending_ = false;
  switch (final) {
    case 'H':
    case 'f':
      // Positions arrive counted from 1 and are stored from 0, cut to the window: row 30 of 25
      // becomes 24, and no numbers at all mean the top left corner.
      row_ = std::min(rows_, first_or(n, 1)) - 1;
      column_ = std::min(columns_, n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
      break;
    case 'A': row_ = std::max(0, row_ - first_or(n, 1)); break;
    case 'B': row_ = std::min(rows_ - 1, row_ + first_or(n, 1)); break;
    case 'C': column_ = std::min(columns_ - 1, column_ + first_or(n, 1)); break;
    case 'D': column_ = std::max(0, column_ - first_or(n, 1)); break;
    case 'G': column_ = std::min(columns_, first_or(n, 1)) - 1; break;
    case 'd': row_ = std::min(rows_, first_or(n, 1)) - 1; break;
    case 'J': {
      int mode = n.empty() ? 0 : n[0];
      if (mode == 2 || mode == 3) {
        clear_all();
      } else if (mode == 0) {
        erase(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, columns_);
        // The cell under the cursor is erased too, hence the + 1.
        erase(row_, 0, column_ + 1);
      }
      break;
    }
    case 'K': {
      int mode = n.empty() ? 0 : n[0];
      if (mode == 0) erase(row_, column_, columns_);
      else if (mode == 1) erase(row_, 0, column_ + 1);
      else erase(row_, 0, columns_);
      break;
    }
    case 'm': sgr(n); break;
    case 't':
      // 22 saves the title on a stack and 23 brings the last one back; with nothing saved the
      // title stays.
      if (!n.empty() && n[0] == 22) titles_.push_back(title_);
      if (!n.empty() && n[0] == 23 && !titles_.empty()) {
        title_ = titles_.back();
        titles_.pop_back();
      }
      break;
    default: break;  // modes, the Linux console's private ones, ...: nothing on the screen
  }
}

void ScreenModel::osc(const std::string& body) {
  std::size_t semicolon = body.find(';');
  // Without a semicolon the whole body is the number, as in "110". Later semicolons belong to the
  // value: "0;a;b" sets the title "a;b".
  std::string number = body.substr(0, semicolon);
  std::string value = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
  if (number == "0" || number == "2") title_ = value;
  else if (number == "10" && value != "?") window_fg_ = value;
  else if (number == "11" && value != "?") window_bg_ = value;
  else if (number == "110") window_fg_.clear();
  else if (number == "111") window_bg_.clear();
}

void ScreenModel::feed(const std::string& bytes) {
  for (char ch : bytes) {
    unsigned char b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::escape:
        if (ch == '[') {
          state_ = State::csi;
          sequence_.clear();
        } else if (ch == ']') {
          state_ = State::osc;
          sequence_.clear();
        } else {
          state_ = State::text;  // ESC and one byte: nothing this model shows
        }
        continue;
      case State::csi:
        // A byte in this range ends the sequence and names its action; those before it are
        // collected as parameters.
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::text;
          csi(sequence_, ch);
        } else {
          sequence_ += ch;
        }
        continue;
      case State::osc:
        if (b == 0x07) {
          state_ = State::text;
          osc(sequence_);
        } else if (b == 0x1B) {
          state_ = State::osc_escape;
        } else {
          sequence_ += ch;
        }
        continue;
      case State::osc_escape:
        osc(sequence_);
        sequence_.clear();
        if (ch == '[') state_ = State::csi;  // ESC and a new sequence ended the OSC
        else if (ch == ']') state_ = State::osc;
        else state_ = State::text;
        continue;
      case State::text:
        break;
    }
    if (utf8_left_ > 0) {
      if ((b & 0xC0) == 0x80) {
        utf8_ += ch;
        if (--utf8_left_ == 0) put(utf8_);
        continue;
      }
      // The byte that broke the sequence is not lost: after the "?" it is handled below as a byte
      // of its own.
      utf8_left_ = 0;
      put("?");  // a broken sequence shows as one replacement
    }
    if (b == 0x1B) {
      state_ = State::escape;
    } else if (b == '\r') {
      column_ = 0;
      wrap_pending_ = false;
    } else if (b == '\n') {
      wrap_pending_ = false;
      line_feed();
    } else if (b == '\b') {
      wrap_pending_ = false;
      if (column_ > 0) --column_;
    } else if (b == '\t') {
      wrap_pending_ = false;
      // Goes to the next multiple of 8, from column 10 to 16, but not past the last column. The
      // cells passed over keep their content.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
    } else if (b == 0x07) {
      ++bells_;
    } else if (b < 0x20 || b == 0x7F) {
      // other controls show nothing
    } else if (b < 0x80) {
      put(std::string(1, ch));
    } else if (b >= 0xC0 && b < 0xF8) {
      utf8_ = std::string(1, ch);
      // The lead byte tells how many bytes follow: C3 one, E2 two, F0 three. put gets the letter
      // once they are all in.
      utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    } else {
      put("?");
    }
  }
}

std::string ScreenModel::first_cell_not_in(const std::string& fg, const std::string& bg) const {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      const Cell& cell = window_[r][c];
      std::string cell_fg = shown(cell.fg, window_fg_), cell_bg = shown(cell.bg, window_bg_);
      // A space shows no foreground, so only its background has to match. Palette colours compare
      // as upper case "#RRGGBB".
      if (cell_bg == bg && (cell.glyph == " " || cell_fg == fg)) continue;
      char where[160];
      std::snprintf(where, sizeof where, "row %d column %d: '%s' %s on %s", r, c,
                    cell.glyph.c_str(), cell_fg.c_str(), cell_bg.c_str());
      return where;
    }
  }
  // An empty result means that the whole window is in the two colours.
  return "";
}

}  // namespace testing_support
