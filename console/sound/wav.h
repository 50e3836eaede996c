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

// The most of a sound that is played, in seconds: a longer file plays its
// beginning, so that what is held decoded stays small (about 11 MB at
// 48 kHz stereo).
constexpr unsigned kMaxSeconds = 60;

// Reads a whole WAV file held in `bytes`. A "data" chunk that claims more
// than the file holds (a file cut short) gives the whole frames that are
// there, at most kMaxSeconds of them. False for anything that is not a
// playable PCM file, or when memory for its samples cannot be had; `sound`
// is then left as it was.
bool parse_wav(const std::string& bytes, Sound& sound);

// The same for the file at `path`, read piece by piece. Only a regular file
// is read: it is opened without waiting, and what was opened is checked, so
// a FIFO or a device in its place is refused at once.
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

// A whole 16-bit WAV file holding `sound`.
std::string wav_file(const Sound& sound);

}  // namespace con::sound
