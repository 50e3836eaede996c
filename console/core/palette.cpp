// The classic console palette.
#include "core/palette.h"

namespace con {
namespace {

// Turns a console colour index into SGR codes or an RGB text; the table swaps the red and blue
// bits, so 4 becomes 1.
int ansi_colour(int index) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[index & 7];
}

}  // namespace

// Index 12 is bright red: 90 + 1 = 91.
int sgr_foreground(int index) { return (index & 8 ? 90 : 30) + ansi_colour(index); }
int sgr_background(int index) { return (index & 8 ? 100 : 40) + ansi_colour(index); }

const char* palette_rgb(int index) {
  static const char* const kPalette[16] = {
      "#000000", "#000080", "#008000", "#008080", "#800000", "#800080",
      "#808000", "#C0C0C0", "#808080", "#0000FF", "#00FF00", "#00FFFF",
      "#FF0000", "#FF00FF", "#FFFF00", "#FFFFFF"};
  return kPalette[index & 15];
}

}  // namespace con
