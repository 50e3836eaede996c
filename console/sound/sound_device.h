// The ALSA playback handle shared by tones and sound files.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace con::sound {

// Opens "default" for interleaved S16 playback at that rate and channel
// count, with the library's messages silenced; null when that fails, and
// without asking the library at all when ALSA_CONFIG_PATH names anything
// but readable regular files.
snd_pcm_t* open_device(unsigned rate, unsigned channels);

// Writes every frame, recovering from under-runs and interruptions; stops
// early when `stop` is set. False when the device fails for good.
bool write_frames(snd_pcm_t* pcm, const std::int16_t* samples, std::size_t frames,
                  unsigned channels, const std::atomic<bool>* stop);

// Drains and closes the tone handle (at exit).
void close_tone_device();

}  // namespace con::sound
