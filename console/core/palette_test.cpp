// Every console attribute against the terminal colour it must become.
#include "core/palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Colour {
  int index;
  int fg, bg;
  const char* rgb;
};

TEST(Palette, AllSixteenColours) {
  // index: black, blue, green, aqua, red, purple, yellow, white, then bright.
  const Colour colours[16] = {
      {0, 30, 40, "#000000"},  {1, 34, 44, "#000080"},  {2, 32, 42, "#008000"},
      {3, 36, 46, "#008080"},  {4, 31, 41, "#800000"},  {5, 35, 45, "#800080"},
      {6, 33, 43, "#808000"},  {7, 37, 47, "#C0C0C0"},  {8, 90, 100, "#808080"},
      {9, 94, 104, "#0000FF"}, {10, 92, 102, "#00FF00"}, {11, 96, 106, "#00FFFF"},
      {12, 91, 101, "#FF0000"}, {13, 95, 105, "#FF00FF"}, {14, 93, 103, "#FFFF00"},
      {15, 97, 107, "#FFFFFF"}};
  for (const Colour& c : colours) {
    EXPECT_EQ(con::sgr_foreground(c.index), c.fg) << "colour " << c.index;
    EXPECT_EQ(con::sgr_background(c.index), c.bg) << "colour " << c.index;
    EXPECT_EQ(std::string(con::palette_rgb(c.index)), c.rgb) << "colour " << c.index;
  }
}

}  // namespace
