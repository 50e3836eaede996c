// Sound where the build found no ALSA: no device ever opens, so every tone
// takes the terminal's bell and a silent wait, and sound files stay silent.
#include "sound/sound.h"

namespace con::sound {

bool play_tone(unsigned long, unsigned long) { return false; }

void play_file_async(const char*) {}

void shutdown() {}

}  // namespace con::sound
