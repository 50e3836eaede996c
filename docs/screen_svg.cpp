// A terminal screen as a picture: the text of `tmux capture-pane -p -e`
// (UTF-8 with SGR colour escapes) on standard input, an SVG image of it on
// standard output, one cell per character in a monospaced font, under a
// window bar with the title; blank rows at the bottom are left out.
// rsvg-convert turns it into PNG.
//
//   screen_svg --columns N --rows N [--fg #RRGGBB] [--bg #RRGGBB] [--title TEXT]
//
// --fg and --bg are the window's own colours (what the program set with
// its colour command), used where a cell has the default colours. The 16
// colours are those of the classic console palette.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kPalette[16] = {
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
    "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};

struct Cell {
  std::string text = " ";  // one character, UTF-8
  std::string fg, bg;      // empty: the window's default
  bool bold = false;
};

struct Pen {
  std::string fg, bg;
  bool bold = false, reverse = false;
};

std::string xterm_256(int n) {
  if (n < 16) return kPalette[n];
  char out[8];
  if (n < 232) {
    n -= 16;
    const int level[6] = {0, 95, 135, 175, 215, 255};
    std::snprintf(out, sizeof out, "#%02X%02X%02X", level[n / 36], level[(n / 6) % 6],
                  level[n % 6]);
  } else {
    int grey = 8 + 10 * (n - 232);
    std::snprintf(out, sizeof out, "#%02X%02X%02X", grey, grey, grey);
  }
  return out;
}

void apply_sgr(const std::string& params, Pen& pen) {
  std::vector<int> codes;
  std::stringstream in(params);
  std::string part;
  while (std::getline(in, part, ';')) codes.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
  if (codes.empty()) codes.push_back(0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int c = codes[i];
    if (c == 0) {
      pen = Pen{};
    } else if (c == 1) {
      pen.bold = true;
    } else if (c == 22) {
      pen.bold = false;
    } else if (c == 7) {
      pen.reverse = true;
    } else if (c == 27) {
      pen.reverse = false;
    } else if (c >= 30 && c <= 37) {
      pen.fg = kPalette[c - 30];
    } else if (c >= 90 && c <= 97) {
      pen.fg = kPalette[c - 90 + 8];
    } else if (c >= 40 && c <= 47) {
      pen.bg = kPalette[c - 40];
    } else if (c >= 100 && c <= 107) {
      pen.bg = kPalette[c - 100 + 8];
    } else if (c == 39) {
      pen.fg.clear();
    } else if (c == 49) {
      pen.bg.clear();
    } else if ((c == 38 || c == 48) && i + 1 < codes.size()) {
      std::string colour;
      if (codes[i + 1] == 5 && i + 2 < codes.size()) {
        colour = xterm_256(codes[i + 2] & 255);
        i += 2;
      } else if (codes[i + 1] == 2 && i + 4 < codes.size()) {
        char out[8];
        std::snprintf(out, sizeof out, "#%02X%02X%02X", codes[i + 2] & 255, codes[i + 3] & 255,
                      codes[i + 4] & 255);
        colour = out;
        i += 4;
      }
      (c == 38 ? pen.fg : pen.bg) = colour;
    }
  }
}

std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int columns = 80, rows = 25;
  std::string default_fg = "#C0C0C0", default_bg = "#000000", title;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--columns") columns = std::atoi(value.c_str());
    else if (arg == "--rows") rows = std::atoi(value.c_str());
    else if (arg == "--fg") default_fg = value;
    else if (arg == "--bg") default_bg = value;
    else if (arg == "--title") title = value;
  }
  if (columns <= 0 || rows <= 0 || columns > 1000 || rows > 1000) return 2;

  std::vector<std::vector<Cell>> screen(rows, std::vector<Cell>(columns));
  std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  Pen pen;
  int row = 0, column = 0;
  for (std::size_t i = 0; i < all.size() && row < rows;) {
    unsigned char b = static_cast<unsigned char>(all[i]);
    if (b == 0x1B && i + 1 < all.size() && all[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < all.size() && !(all[end] >= 0x40 && all[end] <= 0x7E)) ++end;
      if (end < all.size() && all[end] == 'm') apply_sgr(all.substr(i + 2, end - i - 2), pen);
      i = end + 1;
      continue;
    }
    if (b == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (b < 0x20) {
      ++i;
      continue;
    }
    if (column < columns) {
      Cell& cell = screen[row][column];
      cell.text = all.substr(i, length);
      cell.fg = pen.reverse ? pen.bg : pen.fg;
      cell.bg = pen.reverse ? pen.fg : pen.bg;
      if (pen.reverse && cell.fg.empty()) cell.fg = default_bg;
      if (pen.reverse && cell.bg.empty()) cell.bg = default_fg;
      cell.bold = pen.bold;
    }
    ++column;
    i += length;
  }

  // Blank rows at the bottom are left out, but one.
  int used = rows;
  auto blank = [&](int r) {
    for (const Cell& cell : screen[r])
      if (cell.text != " " || !cell.bg.empty()) return false;
    return true;
  };
  while (used > 1 && blank(used - 1) && blank(used - 2)) --used;
  rows = used;

  const int cw = 10, ch = 20, bar = 28, pad = 8;
  const int width = columns * cw + 2 * pad, height = bar + rows * ch + 2 * pad;
  std::cout << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
            << height << "\">\n"
            << "<rect width=\"100%\" height=\"100%\" fill=\"#3C3C3C\"/>\n"
            << "<text x=\"" << width / 2 << "\" y=\"19\" text-anchor=\"middle\" "
            << "font-family=\"DejaVu Sans\" font-size=\"13\" fill=\"#E0E0E0\">"
            << xml_escape(title) << "</text>\n"
            << "<rect x=\"0\" y=\"" << bar << "\" width=\"" << width << "\" height=\""
            << height - bar << "\" fill=\"" << default_bg << "\"/>\n";
  for (int r = 0; r < rows; ++r) {
    const int y = bar + pad + r * ch;
    // Backgrounds, a rectangle per run of one colour.
    for (int c = 0; c < columns;) {
      int start = c;
      const std::string& bg = screen[r][c].bg;
      while (c < columns && screen[r][c].bg == bg) ++c;
      if (!bg.empty())
        std::cout << "<rect x=\"" << pad + start * cw << "\" y=\"" << y << "\" width=\""
                  << (c - start) * cw << "\" height=\"" << ch << "\" fill=\"" << bg << "\"/>\n";
    }
    // Text, every character in its own cell.
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = screen[r][c];
      if (cell.text == " ") continue;
      std::cout << "<text x=\"" << pad + c * cw << "\" y=\"" << y + 15
                << "\" font-family=\"DejaVu Sans Mono\" font-size=\"16\""
                << (cell.bold ? " font-weight=\"bold\"" : "") << " fill=\""
                << (cell.fg.empty() ? default_fg : cell.fg) << "\">" << xml_escape(cell.text)
                << "</text>\n";
    }
  }
  std::cout << "</svg>\n";
  return 0;
}
