// Notes to samples, and samples to bytes.
#include "sound/synth.h"

#include <cmath>
#include <cstddef>

namespace con::sound {

void append_note(std::vector<std::int16_t>& samples, double frequency,
                 unsigned long milliseconds, unsigned rate, const Voice& voice) {
  const double kPi = 3.14159265358979323846;
  // Widened before multiplying: 48000 * 250 / 1000 gives 12000 frames.
  const std::size_t frames =
      static_cast<std::size_t>(static_cast<unsigned long long>(rate) * milliseconds / 1000);
  std::size_t fade = rate / 200;  // 5 ms
  // Keeps the two fades from overlapping: 100 frames at rate 48000 get 50 each, not 240. With 0 or
  // 1 frames the fade is 0, and neither division by it below is reached.
  if (fade * 2 > frames) fade = frames / 2;
  samples.reserve(samples.size() + frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double gain = voice.gain;
    // The exponent is scaled by the note's length, so a note of any length nears exp(-decay) at
    // its end.
    if (voice.decay != 0.0) gain *= std::exp(-voice.decay * t * 1000.0 / milliseconds);
    if (i < fade) gain *= static_cast<double>(i) / fade;
    if (frames - 1 - i < fade) gain *= static_cast<double>(frames - 1 - i) / fade;
    double wave = voice.fundamental * std::sin(2.0 * kPi * frequency * t);
    if (voice.octave != 0.0) wave += voice.octave * std::sin(2.0 * kPi * (2.0 * frequency) * t);
    // gain * wave has to stay within -1 to 1 for the result to fit 16 bits.
    samples.push_back(static_cast<std::int16_t>(std::lround(32767.0 * gain * wave)));
  }
}

std::string sample_bytes(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  bytes.reserve(2 * samples.size());
  for (std::int16_t s : samples) {
    // Unsigned, so the shift brings in no sign bits; -2 becomes 0xFFFE, stored as FE then FF on
    // any machine.
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

}  // namespace con::sound
