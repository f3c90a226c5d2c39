#pragma once
// The sound output behind audio sources. It opens SDL2_mixer on the first sound when a device exists;
// with SDL_AUDIODRIVER=dummy, or when no device opens, it is a null device that plays nothing. Either
// way playback time is kept by the sources on the engine's unscaled frame time, never by the device.

#include <string>

struct Mix_Chunk;

namespace engine {

class AudioDevice {
 public:
  // Opens the output if not tried yet; true when sound really plays.
  static bool Open();
  static bool IsReal();
  // Changes whenever the device is opened anew; decoded sounds of an older device are decoded again.
  static int Epoch();
  static const std::string& Description();

  // Channels are ours: each playing sound holds one until it stops, so a finished channel is never
  // taken over by another sound while its owner still thinks it plays. -1 when none is free or the
  // device is null.
  static int Play(Mix_Chunk* chunk, bool loop);
  static void Stop(int channel);
  static void Pause(int channel);
  static void Resume(int channel);
  // volume 0..1, master volume included.
  static void SetVolume(int channel, float volume);

  // Closes the mixer (tests and shutdown); the next sound opens it again.
  static void Close();
};

}  // namespace engine
