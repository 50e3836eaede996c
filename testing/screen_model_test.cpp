#include "screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ts = testing_support;

// The window's colours set by OSC 10/11 belong to every cell of default
// colours, written before or after; cells with SGR colours keep theirs.
TEST(ScreenModel, WindowColoursApplyToDefaultCellsAndResetAtExit) {
  ts::ScreenModel screen(10, 3);
  screen.feed("ab\033[91;44mc\033[0m");
  screen.feed("\033]11;#000080\007\033]10;#FFFF00\007");
  ts::Snapshot shot = screen.snapshot();
  EXPECT_EQ(shot.window_bg, "#000080");
  EXPECT_EQ(shot.window_fg, "#FFFF00");
  EXPECT_EQ(shot.window[0][0].bg, -1);   // drawn in the window's colour
  EXPECT_EQ(shot.window[2][9].bg, -1);   // an empty cell too
  EXPECT_EQ(shot.window[0][2].fg, 9);    // bright red
  EXPECT_EQ(shot.window[0][2].bg, 4);    // blue
  screen.feed("\033]110;\007\033]111;\033\\");
  EXPECT_EQ(screen.snapshot().window_bg, "");
  EXPECT_EQ(screen.snapshot().window_fg, "");
}

// A clear keeps the screen it wipes; its cells take the current background
// (as xterm erases), and text scrolled away since the last clear belongs
// to that screen.
TEST(ScreenModel, ClearKeepsTheWipedScreenWithItsScrolledRows) {
  ts::ScreenModel screen(8, 2);
  screen.feed("one\r\ntwo\r\nthree");
  screen.feed("\033[42m\033[H\033[2Jfour");
  ASSERT_EQ(screen.cleared().size(), 1u);
  EXPECT_EQ(screen.cleared()[0].text(), "one\ntwo\nthree\n");
  ts::Snapshot now = screen.snapshot();
  EXPECT_EQ(now.text(), "four\n");
  EXPECT_EQ(now.window[1][7].bg, 2);
  screen.feed("\033[H\033[2J\033[H\033[2J");  // a clear of a blank screen keeps nothing more
  EXPECT_EQ(screen.cleared().size(), 2u);
}

// UTF-8 letters split across writes are one cell; a line longer than the
// window wraps; the title stack gives the old title back.
TEST(ScreenModel, LettersWrapAndTitles) {
  ts::ScreenModel screen(4, 3);
  std::string word = "Числа";
  screen.feed(word.substr(0, 3));
  screen.feed(word.substr(3));
  EXPECT_EQ(screen.snapshot().text(), "Числ\nа\n");
  screen.feed("\033]0;first\007\033[22;0t\033]0;second\007");
  EXPECT_EQ(screen.snapshot().title, "second");
  screen.feed("\033[23;0t\a");
  EXPECT_EQ(screen.snapshot().title, "first");
  EXPECT_EQ(screen.bells(), 1);
  screen.feed("\033[2;3HX\033[K");
  EXPECT_EQ(screen.snapshot().window[1][2].glyph, "X");
}

// A clear made under fixed text colours keeps them when the window's
// colours change; one made in the window's colours takes the new ones.
TEST(ScreenModel, ACellClearedUnderFixedColoursKeepsThem) {
  ts::ScreenModel screen(10, 3);
  screen.feed("\033]11;#FFFFFF\007\033]10;#00FF00\007\033[92;107m\033[H\033[2J");
  screen.feed("\033]11;#FFFF00\007\033]10;#FF0000\007\033[91;103mab");
  ts::Snapshot shot = screen.snapshot();
  EXPECT_EQ(std::string(ts::kPalette[shot.window[0][0].fg]), "#FF0000");
  EXPECT_EQ(std::string(ts::kPalette[shot.window[0][0].bg]), "#FFFF00");
  EXPECT_EQ(std::string(ts::kPalette[shot.window[1][5].bg]), "#FFFFFF")
      << "the cell keeps the first clear's white";
  EXPECT_EQ(screen.first_cell_not_in("#FF0000", "#FFFF00"),
            "row 0 column 2: ' ' #FF0000 on #FFFFFF");

  ts::ScreenModel fixed(10, 3);
  fixed.feed("\033]11;#ffffff\007\033]10;#00FF00\007\033[39;49m\033[H\033[2Jab");
  EXPECT_EQ(fixed.first_cell_not_in("#00FF00", "#FFFFFF"), "");
  fixed.feed("\033]11;#FFFF00\007\033]10;#FF0000\007\033[39;49m");
  EXPECT_EQ(fixed.first_cell_not_in("#FF0000", "#FFFF00"), "");
  EXPECT_EQ(fixed.first_cell_not_in("#FF0000", "#FFFFFF"),
            "row 0 column 0: 'a' #FF0000 on #FFFF00");
}

}  // namespace
