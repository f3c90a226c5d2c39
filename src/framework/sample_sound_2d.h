#pragma once
// Sounds by key. SampleSound2D resolves a key ("1012", "2001" ...) through a hook into a clip name and
// play settings and hands them to the player (Sound2D), remembering which effect id the latest start of
// each key got. Sound2DKey2AudioProxy is the hook the application root installs: it reads the key's row of
// the sound table. A key without a row is logged and plays nothing.

#include <functional>
#include <map>
#include <string>

#include "engine/audio/audio_source.h"

namespace engine {
struct ResetRegistration;
}

namespace halvik {

class SampleSound2D {
 public:
  // Fill the outputs and return true, or return false when the key has no sound.
  using Key2Audio =
      std::function<bool(const std::string& key, std::string& clipResName, bool& isLoop, float& delay, float& volume)>;
  using Key2AudioNoParam = std::function<bool(const std::string& key, std::string& clipResName)>;

  static constexpr const char* kMissingProxy = "必须做一个Key转audio信息的代理！";

  static inline Key2Audio OnKey2Audio;
  static inline Key2AudioNoParam OnKey2AudioNoParam;

  // The row's volume is used; its loop flag and delay are not.
  static void PlayBackground(const std::string& key, float fadeInDuration, float lastFadeoutDuration);
  static void StopBackground();
  static void PlayEffect(const std::string& key);
  static void PlayEffect(const std::string& key, bool isLoop, float delay, float volume);
  // Stops the latest start of the key only.
  static void StopEffect(const std::string& key);
  static void StopAllEffect();
  static bool IsEffectPlaying(const std::string& key);
  static float GetEffectTime(const std::string& key);
  static engine::AudioSource* QueryEffect(const std::string& key);

  static bool IsSoundEffectMute();
  static void SetIsSoundEffectMute(bool mute);
  static bool IsBackgroundMute();
  static void SetIsBackgroundMute(bool mute);

 private:
  static inline std::map<std::string, int, std::less<>> keys_;
  static const engine::ResetRegistration kReset;
};

class Sound2DKey2AudioProxy {
 public:
  static bool OnKey2Audio(const std::string& key, std::string& clipResName, bool& isLoop, float& delay, float& volume);
  static bool OnKey2AudioNoParam(const std::string& key, std::string& clipResName);
};

}  // namespace halvik
