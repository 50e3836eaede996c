#include "screen_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testing_support {
namespace {

// SGR colour numbers 30-37 and 90-97 (less 30 or 90) in the console's
// classic palette.
const char* const kNormal[8] = {"#000000", "#800000", "#008000", "#808000",
                                "#000080", "#800080", "#008080", "#C0C0C0"};
const char* const kBright[8] = {"#808080", "#FF0000", "#00FF00", "#FFFF00",
                                "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};

std::vector<int> numbers(const std::string& params) {
  std::vector<int> out;
  std::string part;
  for (std::size_t i = 0; i <= params.size(); ++i) {
    if (i == params.size() || params[i] == ';') {
      out.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
      part.clear();
    } else {
      part.push_back(params[i]);
    }
  }
  return out;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

void ScreenModel::feed(const std::string& bytes) {
  for (unsigned char b : bytes) {
    switch (state_) {
      case State::escape:
        if (b == '[') {
          state_ = State::csi;
        } else if (b == ']') {
          state_ = State::osc;
        } else {
          state_ = State::text;  // a two-byte escape: nothing to model
        }
        sequence_.clear();
        continue;
      case State::csi:
        if (b >= 0x40 && b <= 0x7E) {
          csi(sequence_, static_cast<char>(b));
          state_ = State::text;
        } else {
          sequence_.push_back(static_cast<char>(b));
        }
        continue;
      case State::osc:
        if (b == 0x07) {
          osc(sequence_);
          state_ = State::text;
        } else if (b == 0x1B) {
          state_ = State::osc_escape;
        } else {
          sequence_.push_back(static_cast<char>(b));
        }
        continue;
      case State::osc_escape:  // ESC \ ends it
        osc(sequence_);
        state_ = State::text;
        continue;
      case State::text:
        break;
    }
    if (continuation_ > 0 && (b & 0xC0) == 0x80) {
      code_point_ = (code_point_ << 6) | (b & 0x3F);
      if (--continuation_ == 0) put(code_point_);
      continue;
    }
    continuation_ = 0;
    if (b >= 0xF0) {
      code_point_ = b & 0x07;
      continuation_ = 3;
    } else if (b >= 0xE0) {
      code_point_ = b & 0x0F;
      continuation_ = 2;
    } else if (b >= 0xC0) {
      code_point_ = b & 0x1F;
      continuation_ = 1;
    } else if (b == 0x1B) {
      state_ = State::escape;
    } else if (b == '\r') {
      column_ = 0;
      wrap_pending_ = false;
    } else if (b == '\n') {
      line_feed();
    } else if (b == '\b') {
      if (column_ > 0) --column_;
      wrap_pending_ = false;
    } else if (b == '\t') {
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
    } else if (b >= 0x20 && b != 0x7F) {
      put(b);
    }
  }
}

void ScreenModel::put(char32_t c) {
  if (wrap_pending_) {
    column_ = 0;
    line_feed();
  }
  Cell& cell = cells_[static_cast<std::size_t>(row_ * columns_ + column_)];
  cell.character = c;
  cell.fg = fg_;
  cell.bg = bg_;
  if (column_ == columns_ - 1)
    wrap_pending_ = true;
  else
    ++column_;
}

void ScreenModel::line_feed() {
  wrap_pending_ = false;
  if (row_ < rows_ - 1) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.resize(static_cast<std::size_t>(columns_ * rows_));
  erase(rows_ - 1, 0, columns_);
}

void ScreenModel::erase(int row, int from, int to) {
  for (int c = from; c < to; ++c) {
    Cell& cell = cells_[static_cast<std::size_t>(row * columns_ + c)];
    cell.character = U' ';
    cell.fg = fg_;
    cell.bg = bg_;
  }
}

void ScreenModel::csi(const std::string& params, char final_byte) {
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;  // private forms
  std::vector<int> n = numbers(params);
  int first = n.empty() ? 0 : n[0];
  int count = first == 0 ? 1 : first;
  wrap_pending_ = false;
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::min(rows_ - 1, std::max(0, first - 1));
      column_ = std::min(columns_ - 1, std::max(0, (n.size() > 1 ? n[1] : 0) - 1));
      break;
    case 'A': row_ = std::max(0, row_ - count); break;
    case 'B': row_ = std::min(rows_ - 1, row_ + count); break;
    case 'C': column_ = std::min(columns_ - 1, column_ + count); break;
    case 'D': column_ = std::max(0, column_ - count); break;
    case 'J':
      if (first == 0) {
        erase(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_);
      } else if (first == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, columns_);
        erase(row_, 0, column_ + 1);
      } else {
        for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
      }
      break;
    case 'K':
      if (first == 0) erase(row_, column_, columns_);
      if (first == 1) erase(row_, 0, column_ + 1);
      if (first == 2) erase(row_, 0, columns_);
      break;
    case 'm':
      if (n.empty()) n.push_back(0);
      for (int v : n) {
        if (v == 0) fg_ = bg_ = -1;
        if (v == 39) fg_ = -1;
        if (v == 49) bg_ = -1;
        if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg_ = v;
        if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg_ = v;
      }
      break;
    default:
      break;
  }
}

void ScreenModel::osc(const std::string& text) {
  std::size_t semicolon = text.find(';');
  std::string code = text.substr(0, semicolon);
  std::string value = semicolon == std::string::npos ? "" : text.substr(semicolon + 1);
  if (code == "10") window_fg_ = upper(value);
  if (code == "11") window_bg_ = upper(value);
  if (code == "110") window_fg_ = "default";
  if (code == "111") window_bg_ = "default";
}

std::string ScreenModel::resolve(int sgr, bool foreground) const {
  if (sgr < 0) return foreground ? window_fg_ : window_bg_;
  int base = sgr >= 90 ? sgr - (foreground ? 90 : 100) : sgr - (foreground ? 30 : 40);
  if (sgr >= 100 || (foreground && sgr >= 90)) return kBright[base];
  return kNormal[base];
}

ScreenModel::Shown ScreenModel::at(int column, int row) const {
  const Cell& cell = cells_[static_cast<std::size_t>(row * columns_ + column)];
  return {cell.character, resolve(cell.fg, true), resolve(cell.bg, false)};
}

std::string ScreenModel::first_cell_not_in(const std::string& fg, const std::string& bg) const {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      Shown s = at(c, r);
      bool blank = s.character == U' ';
      if (s.background == bg && (blank || s.foreground == fg)) continue;
      char where[160];
      std::snprintf(where, sizeof where, "row %d column %d: U+%04X %s on %s", r, c,
                    static_cast<unsigned>(s.character), s.foreground.c_str(),
                    s.background.c_str());
      return where;
    }
  }
  return "";
}

}  // namespace testing_support
