// Sound files played in the background: the start of the sound is queued
// at once, the rest by one player thread at a time, on an ALSA handle of
// its own at the file's rate and channel count.
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "sound/sound.h"
#include "sound/sound_device.h"
#include "sound/sound_path.h"
#include "sound/wav.h"

namespace con::sound {
namespace {

std::mutex g_player_lock;  // guards g_player
// Never destroyed by the runtime: a thread object destroyed while its
// thread runs ends the program, and the exit handlers that join it may run
// after the static destructors.
std::thread* g_player = nullptr;
std::atomic<bool> g_stop{false};

// Runs on the player thread: the rest of the sound, from frame `from`.
// The stop flag is looked at between chunks, so a stop takes effect within
// one chunk of sound.
void play_rest(snd_pcm_t* pcm, Sound sound, std::size_t from) {
  write_frames(pcm, sound.samples.data() + from * sound.channels, sound.frames() - from,
               sound.channels, &g_stop);
  if (g_stop.load())
    snd_pcm_drop(pcm);
  else
    snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
}

// Stops the sound that plays, if any, and waits for its thread.
void stop_player() {
  if (g_player == nullptr) return;
  g_stop.store(true);
  if (g_player->joinable()) g_player->join();
  delete g_player;
  g_player = nullptr;
  g_stop.store(false);
}

}  // namespace

void play_file_async(const char* path) {
  std::lock_guard<std::mutex> hold(g_player_lock);
  stop_player();  // a new sound replaces the one that plays
  Sound sound;
  try {
    std::string found = find_sound_file(path);
    if (found.empty() || !load_wav(found.c_str(), sound)) sound = default_chime();
  } catch (const std::bad_alloc&) {
    return;  // not even the chime fits: silence
  }
  if (sound.frames() == 0) return;
  snd_pcm_t* pcm = open_device(sound.rate, sound.channels);
  if (pcm == nullptr) return;  // no device: silence
  // The start of the sound goes to the device here, as much as it takes
  // without waiting, so that the sound has begun when the call returns even
  // if the program ends right after it; the player thread does the rest.
  snd_pcm_sframes_t room = snd_pcm_avail(pcm);
  std::size_t first = room > 0 ? static_cast<std::size_t>(room) : 0;
  if (first > sound.frames()) first = sound.frames();
  if (!write_frames(pcm, sound.samples.data(), first, sound.channels, nullptr)) {
    snd_pcm_close(pcm);
    return;
  }
  try {
    g_player = new std::thread(play_rest, pcm, std::move(sound), first);
  } catch (const std::exception&) {
    // No thread to be had: only the start of the sound plays.
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
  }
}

void shutdown() {
  {
    std::lock_guard<std::mutex> hold(g_player_lock);
    stop_player();
  }
  close_tone_device();
}

}  // namespace con::sound
