// Opening and writing the ALSA "default" playback device.
#include "sound/sound_device.h"

#include <cstdlib>
#include <string>

#include "core/platform.h"

namespace con::sound {
namespace {

// Whether `path` opens, without waiting, as a regular file that can be read.
bool readable_file(const std::string& path) { return RegularFile(path.c_str()).is_open(); }

// The library reads the configuration named by ALSA_CONFIG_PATH (one file,
// or several joined by ':') to its end: a FIFO or an endless device there
// would hold the program for ever. Such a configuration means no device.
bool configuration_usable() {
  const char* named = std::getenv("ALSA_CONFIG_PATH");
  if (named == nullptr || *named == '\0') return true;
  std::string all = named;
  if (readable_file(all)) return true;
  std::size_t from = 0;
  for (;;) {
    std::size_t colon = all.find(':', from);
    std::string part = all.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!part.empty() && !readable_file(part)) return false;
    if (colon == std::string::npos) return true;
    from = colon + 1;
  }
}

// The library prints its complaints (no card, no such device) to standard
// error unless told otherwise; the programs never write there.
void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

snd_pcm_t* open_device(unsigned rate, unsigned channels) {
  static const bool usable = configuration_usable();
  if (!usable) return nullptr;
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
