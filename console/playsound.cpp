// Sound files played in the background.
#include "sound.h"
#include "sound_device.h"

namespace con::sound {

void play_file_async(const char*) {}

void shutdown() { close_tone_device(); }

}  // namespace con::sound
