// The classic console palette and its ANSI forms.
#pragma once

namespace con {

// SGR codes of a console colour index (bit 0 blue, 1 green, 2 red,
// 3 bright): 30-37/90-97 for the foreground, 40-47/100-107 for the
// background. ANSI numbers red and blue the other way round.
int sgr_foreground(int index);
int sgr_background(int index);

// The colour as #rrggbb, for recolouring the whole window.
const char* palette_rgb(int index);

}  // namespace con
