// Sound made from notes: one sine synthesis with its envelope, for the
// tones, the default chime and the start sound that tools/ makes, and the
// packing of samples into the bytes of a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace con::sound {

// How a note sounds: its peak gain, how fast it dies away (the gain falls
// to exp(-decay) by the note's end; 0 holds it), and the shares of the
// fundamental and of its octave in the wave.
struct Voice {
  double gain = 0.5;
  double decay = 0.0;
  double fundamental = 1.0;
  double octave = 0.0;
};

// Appends a note of `frequency` Hz lasting `milliseconds` to `samples`,
// mono signed 16-bit at `rate`. It fades in and out over 5 ms (at most half
// the note) so that it starts and stops without a click.
void append_note(std::vector<std::int16_t>& samples, double frequency,
                 unsigned long milliseconds, unsigned rate, const Voice& voice);

// The samples as the little-endian bytes of a WAV file's "data" chunk (and
// of a raw S16_LE stream).
std::string sample_bytes(const std::vector<std::int16_t>& samples);

}  // namespace con::sound
