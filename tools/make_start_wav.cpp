// Makes fifolifo's start.wav: a short rising fanfare of four plucked notes,
// 16-bit mono at 22050 Hz. Usage: make_start_wav OUTPUT.wav
#include <cstdio>
#include <string>

#include "sound/synth.h"
#include "sound/wav.h"

namespace {

struct Note {
  double frequency;
  unsigned milliseconds;
};

// G5, C6, E6 and a held G6.
constexpr Note kNotes[] = {{784.0, 130}, {1046.5, 130}, {1318.5, 130}, {1568.0, 380}};
constexpr unsigned kRate = 22050;

// Plucked: each note dies away to exp(-3) by its end; the fundamental with
// a little of its octave, for a brighter tone.
constexpr con::sound::Voice kPluck{0.5, 3.0, 0.8, 0.2};

con::sound::Sound Fanfare() {
  con::sound::Sound sound;
  sound.rate = kRate;
  sound.channels = 1;
  for (const Note& note : kNotes)
    con::sound::append_note(sound.samples, note.frequency, note.milliseconds, kRate, kPluck);
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_start_wav OUTPUT.wav\n");
    return 2;
  }
  std::string file = con::sound::wav_file(Fanfare());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "make_start_wav: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
