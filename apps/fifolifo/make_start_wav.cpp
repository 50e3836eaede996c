// Makes fifolifo's start.wav: a short rising fanfare of four plucked notes,
// 16-bit mono at 22050 Hz. Usage: make_start_wav OUTPUT.wav
#include <cmath>
#include <cstdio>
#include <string>

#include "sound/wav.h"

namespace {

struct Note {
  double frequency;
  unsigned milliseconds;
};

// G5, C6, E6 and a held G6.
constexpr Note kNotes[] = {{784.0, 130}, {1046.5, 130}, {1318.5, 130}, {1568.0, 380}};
constexpr unsigned kRate = 22050;

std::string Samples() {
  const double kPi = 3.14159265358979323846;
  std::string data;
  for (const Note& note : kNotes) {
    const unsigned frames = kRate * note.milliseconds / 1000;
    const unsigned edge = kRate / 200;  // 5 ms rise and fall: no clicks
    for (unsigned i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double gain = 0.5 * std::exp(-3.0 * t * 1000.0 / note.milliseconds);
      if (i < edge) gain *= static_cast<double>(i) / edge;
      if (frames - 1 - i < edge) gain *= static_cast<double>(frames - 1 - i) / edge;
      // The fundamental with a little of its octave, for a brighter tone.
      double wave = 0.8 * std::sin(2 * kPi * note.frequency * t) +
                    0.2 * std::sin(4 * kPi * note.frequency * t);
      long sample = std::lround(32767.0 * gain * wave);
      data.push_back(static_cast<char>(sample & 0xFF));
      data.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
  }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_start_wav OUTPUT.wav\n");
    return 2;
  }
  std::string file = con::sound::wav_bytes(kRate, 1, 16, Samples());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "make_start_wav: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
