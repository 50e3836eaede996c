// The console's sixteen colours as a terminal shows them: the escapes that
// the backends write for text colours and for the window's colours, fed to
// a model of an xterm-like terminal, which has its own ANSI palette.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/escapes.h"
#include "core/palette.h"
#include "screen_model.h"

namespace {

namespace ts = testing_support;

// What the terminal shows after `colours`, a clear and a letter: the first
// cell not in fg on bg (see first_cell_not_in), or empty.
std::string shown_unless(const std::string& colours, int fg, int bg) {
  ts::ScreenModel screen(8, 2);
  screen.feed(colours + con::escapes::clear_screen() + "X");
  return screen.first_cell_not_in(con::palette_rgb(fg), con::palette_rgb(bg));
}

// Text in a pair of console colours shows, cell by cell, the colours that
// the whole window takes for the same pair: the SGR codes name the ANSI
// colour that is the console colour.
TEST(Palette, TextAndWindowShowTheSameColoursForEveryPair) {
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      EXPECT_EQ(shown_unless(con::escapes::text_colours(fg, bg), fg, bg), "")
          << "text in " << fg << " on " << bg;
      EXPECT_EQ(shown_unless(con::escapes::window_colours(bg, fg), fg, bg), "")
          << "window in " << fg << " on " << bg;
    }
  }
}

// Channel `at` (0 red, 1 green, 2 blue) of #RRGGBB.
int channel(const std::string& rgb, int at) {
  return std::stoi(rgb.substr(1 + 2 * at, 2), nullptr, 16);
}

// A console colour number: bit 0 blue, bit 1 green, bit 2 red, bit 3
// bright; a set bit is half (80) or, bright, full (FF). Grey is the two
// exceptions: 7 is light grey (C0 each), 8 dark grey (80 each).
TEST(Palette, EachColourIsItsBitsAsTheConsoleDefinesThem) {
  std::set<std::string> all;
  for (int index = 0; index < 16; ++index) {
    const std::string rgb = con::palette_rgb(index);
    ASSERT_EQ(rgb.size(), 7u) << index;
    all.insert(rgb);
    for (int c = 0; c < 3; ++c) {  // red, green, blue
      const int bit = 2 - c;
      int expected = (index >> bit & 1) == 0 ? 0 : (index & 8) != 0 ? 0xFF : 0x80;
      if (index == 7) expected = 0xC0;
      if (index == 8) expected = 0x80;
      EXPECT_EQ(channel(rgb, c), expected) << "colour " << index << " is " << rgb;
    }
  }
  EXPECT_EQ(all.size(), 16u);
}

}  // namespace
