// Sound for the terminal backend: tones and WAV playback on the "default"
// ALSA device (tone.cpp, playsound.cpp; sound_none.cpp without ALSA). The
// device is opened at the first sound, never before.
#pragma once

#include <cstdint>
#include <vector>

namespace con::sound {

constexpr unsigned kToneRate = 48000;

// A sine tone as mono signed 16-bit samples at `rate`, faded in and out
// over a few milliseconds so that it starts and stops without a click.
std::vector<std::int16_t> sine_tone(unsigned long frequency, unsigned long milliseconds,
                                    unsigned rate = kToneRate);

// Queues a tone on the device and returns once its samples are written;
// false when no device can be opened or configured.
bool play_tone(unsigned long frequency, unsigned long milliseconds);

// Starts a WAV file playing in the background; a missing or unreadable file
// plays the default chime; without a device nothing sounds.
void play_file_async(const char* path);

// Stops what plays in the background and lets the device finish: at exit.
void shutdown();

}  // namespace con::sound
