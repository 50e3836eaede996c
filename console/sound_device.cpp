// Opening and writing the ALSA "default" playback device.
#include "sound_device.h"

namespace con::sound {
namespace {

// The library prints its complaints (no card, no such device) to standard
// error unless told otherwise; the programs never write there.
void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

snd_pcm_t* open_device(unsigned rate, unsigned channels) {
  snd_lib_error_set_handler(quiet);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                         channels, rate, 1, 100000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

bool write_frames(snd_pcm_t* pcm, const std::int16_t* samples, std::size_t frames,
                  unsigned channels, const std::atomic<bool>* stop) {
  int failures = 0;
  while (frames > 0) {
    if (stop != nullptr && stop->load()) return true;
    std::size_t part = frames < 2048 ? frames : 2048;
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples, part);
    if (n < 0) {
      if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0 || ++failures > 8) return false;
      continue;
    }
    samples += static_cast<std::size_t>(n) * channels;
    frames -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace con::sound
