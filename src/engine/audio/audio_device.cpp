/*
 * Opens the SDL2_mixer output at most once per epoch and hands out its 32 channels from a busy
 * table, or acts as a silent device when opening fails. The functions share one static state: Play
 * gives out channels only after a successful Open, and Stop returns them. Close discards that
 * state and raises the epoch.
 */
#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

struct DeviceState {
  bool tried = false;
  bool real = false;
  std::string description = "not opened";
  std::vector<bool> busy;
  int epoch = 0;
};

DeviceState& D() {
  static DeviceState state;
  return state;
}

// SDL_mixer takes channel -1 to mean all channels, so without this test the -1 of a failed Play
// would halt, pause or change every sound.
bool Valid(int channel) { return D().real && channel >= 0 && channel < kChannels; }

}  // namespace

bool AudioDevice::Open() {
  DeviceState& d = D();
  // A failed attempt is remembered too; nothing is tried again until Close.
  if (d.tried) return d.real;
  d.tried = true;
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && std::strcmp(driver, "dummy") == 0) {
    d.description = "null (dummy driver)";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    d.description = std::string("null (") + SDL_GetError() + ")";
    Log::Info("Audio: no sound device, playing silently: " + d.description);
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    d.description = std::string("null (") + Mix_GetError() + ")";
    Log::Info("Audio: no sound device, playing silently: " + d.description);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  d.busy.assign(kChannels, false);
  d.real = true;
  d.description = std::string("SDL2_mixer on ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
  return true;
}

bool AudioDevice::IsReal() { return D().real; }

int AudioDevice::Epoch() { return D().epoch; }

const std::string& AudioDevice::Description() { return D().description; }

int AudioDevice::Play(Mix_Chunk* chunk, bool loop) {
  DeviceState& d = D();
  if (!d.real || !chunk) return -1;
  // The table decides what is free, not the mixer: a channel whose sound has run out stays taken
  // until Stop.
  auto free = std::find(d.busy.begin(), d.busy.end(), false);
  if (free == d.busy.end()) return -1;
  int channel = static_cast<int>(free - d.busy.begin());
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return -1;
  d.busy[static_cast<std::size_t>(channel)] = true;
  return channel;
}

void AudioDevice::Stop(int channel) {
  if (!Valid(channel)) return;
  Mix_HaltChannel(channel);
  D().busy[static_cast<std::size_t>(channel)] = false;
}

void AudioDevice::Pause(int channel) {
  if (Valid(channel)) Mix_Pause(channel);
}

void AudioDevice::Resume(int channel) {
  if (Valid(channel)) Mix_Resume(channel);
}

void AudioDevice::SetVolume(int channel, float volume) {
  // Adding 0.5 rounds to the nearest step: 0.7 * 128 + 0.5 = 90.1 gives 90.
  if (Valid(channel)) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

void AudioDevice::Close() {
  DeviceState& d = D();
  if (d.real) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // The epoch must outlive the reset. Back at 0, it could match a clip's stored epoch and keep a
  // chunk from the closed device in use.
  int epoch = d.epoch;
  d = DeviceState{};
  d.epoch = epoch + 1;
}

}  // namespace engine
