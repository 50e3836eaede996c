// Tones through ALSA: one playback handle on "default", opened at the first
// tone and kept for the rest of the run; the caller keeps the tone's time.
#include <alsa/asoundlib.h>

#include <mutex>

#include "sound/sound.h"
#include "sound/sound_device.h"
#include "sound/synth.h"

namespace con::sound {
namespace {

std::mutex g_tone_lock;
snd_pcm_t* g_tone_pcm = nullptr;
bool g_tone_tried = false;

}  // namespace

std::vector<std::int16_t> sine_tone(unsigned long frequency, unsigned long milliseconds,
                                    unsigned rate) {
  std::vector<std::int16_t> samples;
  append_note(samples, static_cast<double>(frequency), milliseconds, rate, Voice{});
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
