// Tones through ALSA: one playback handle on "default", opened at the first
// tone and kept for the rest of the run; the caller keeps the tone's time.
#include <alsa/asoundlib.h>

#include <cmath>
#include <mutex>

#include "sound/sound.h"
#include "sound/sound_device.h"

namespace con::sound {
namespace {

std::mutex g_tone_lock;
snd_pcm_t* g_tone_pcm = nullptr;
bool g_tone_tried = false;

}  // namespace

std::vector<std::int16_t> sine_tone(unsigned long frequency, unsigned long milliseconds,
                                    unsigned rate) {
  std::size_t frames = static_cast<std::size_t>(
      static_cast<unsigned long long>(rate) * milliseconds / 1000);
  std::vector<std::int16_t> samples(frames);
  const double kPi = 3.14159265358979323846;
  const double step = 2.0 * kPi * static_cast<double>(frequency) / rate;
  std::size_t fade = rate / 200;  // 5 ms
  if (fade * 2 > frames) fade = frames / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    double gain = 0.5;
    if (i < fade) gain *= static_cast<double>(i) / fade;
    if (frames - 1 - i < fade) gain *= static_cast<double>(frames - 1 - i) / fade;
    samples[i] = static_cast<std::int16_t>(std::lround(32767.0 * gain * std::sin(step * i)));
  }
  return samples;
}

bool play_tone(unsigned long frequency, unsigned long milliseconds) {
  std::lock_guard<std::mutex> hold(g_tone_lock);
  if (!g_tone_tried) {
    g_tone_tried = true;
    g_tone_pcm = open_device(kToneRate, 1);
  }
  if (g_tone_pcm == nullptr) return false;
  if (frequency == 0 || milliseconds == 0) return true;
  std::vector<std::int16_t> samples = sine_tone(frequency, milliseconds);
  return write_frames(g_tone_pcm, samples.data(), samples.size(), 1, nullptr);
}

void close_tone_device() {
  std::lock_guard<std::mutex> hold(g_tone_lock);
  if (g_tone_pcm != nullptr) {
    snd_pcm_drain(g_tone_pcm);
    snd_pcm_close(g_tone_pcm);
    g_tone_pcm = nullptr;
  }
}

}  // namespace con::sound
