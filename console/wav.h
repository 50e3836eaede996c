// Reading WAV files for background playback, and the default chime.
//
// Only plain PCM is played: 8-bit unsigned or 16-bit signed samples, one
// or two channels, any rate, in a RIFF/WAVE file with its "fmt " chunk
// before its "data" chunk. Everything else is refused without a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace con::sound {

// A sound ready for the device: interleaved signed 16-bit samples.
struct Sound {
  unsigned rate = 0;
  unsigned channels = 0;
  std::vector<std::int16_t> samples;

  std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// Reads a whole WAV file held in `bytes`. A "data" chunk that claims more
// than the file holds (a file cut short) gives the whole frames that are
// there. False for anything that is not a playable PCM file, and `sound`
// is left as it was.
bool parse_wav(const std::string& bytes, Sound& sound);

// The most of a file that is read for playing: about six minutes of
// 48 kHz stereo. A longer file plays its beginning.
constexpr std::size_t kMaxWavBytes = 64u << 20;

// Reads the file at `path` (at most kMaxWavBytes of it) and parses it;
// false when it cannot be read or is not playable.
bool load_wav(const char* path, Sound& sound);

// A canonical 44-byte-header PCM file around the sample bytes `data`
// (8-bit unsigned or 16-bit little-endian, interleaved).
std::string wav_bytes(unsigned rate, unsigned channels, unsigned bits, const std::string& data);

// The default sound, for a file that is missing or cannot be played: three
// rising bell-like notes, mono at kChimeRate.
struct ChimeNote {
  unsigned frequency;
  unsigned milliseconds;
};
constexpr unsigned kChimeRate = 48000;
constexpr ChimeNote kChimeNotes[] = {{1047, 120}, {1319, 120}, {1568, 260}};

Sound default_chime();

}  // namespace con::sound
