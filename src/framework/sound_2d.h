#pragma once
// The sound player: one music source that fades between tracks, a pool of effect sources, clips loaded
// asynchronously by asset address (the clip name without its six-character folder prefix), and the two
// mute switches kept in the preference store. One instance lives on the application root; its operations
// are static and go to that instance (a call without one throws engine::NullReference at the caller).
//
// Effect ids are 1, 2, 3 ... for the life of the player. An id keeps its source from the start, through
// the loading of its clip and any delay (during which the source counts as playing), until the clip ends
// or the effect is stopped; a clip that fails to load frees its source and forgets its id, and an effect
// stopped before its clip arrived stays silent. Music fades and the release of a replaced music source run on unscaled time, so a change made
// during a pause completes.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"

namespace halvik {

class Sound2D : public engine::Component {
 public:
  static constexpr std::string_view kEffectMuteKey = "IsSoundEffectMute";
  static constexpr std::string_view kMusicMuteKey = "IsBackgroundMute";
  // Characters of a clip name before its asset address.
  static constexpr std::size_t kClipPrefixLength = 6;

  static inline engine::Ref<Sound2D> instance;

  static void PlayBackground(const std::string& clipResName, float volume, float fadeInDuration,
                             float lastFadeoutDuration);
  static void StopBackground();
  static int PlayEffect(const std::string& clipResName, bool isLoop, float delay, float volume);
  static int PlayEffect(const std::string& clipResName) { return PlayEffect(clipResName, false, 0, 1); }
  static int PlayEffect(const std::string& clipResName, float delay) { return PlayEffect(clipResName, false, delay, 1); }
  static void StopEffect(int id);
  static void StopAllEffect();
  static engine::AudioSource* QueryEffect(int id);
  static bool IsEffectPlaying(int id);
  static float GetEffectTime(int id);

  static bool IsSoundEffectMute();
  static void SetIsSoundEffectMute(bool mute);
  static bool IsBackgroundMute();
  static void SetIsBackgroundMute(bool mute);

  // The current music source, if any.
  static engine::AudioSource* musicSource();
  // Every effect source made so far, in creation order.
  static const std::vector<engine::Ref<engine::AudioSource>>& effectPool();

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  static Sound2D& Player();
  engine::AudioSource& AddSource();
  void ClipArrived(int id, engine::Ref<engine::AudioSource> source, std::shared_ptr<engine::AudioClip> clip,
                   bool isLoop, float delay, float volume);

  bool effectMute_ = false;
  bool effectMuteRead_ = false;
  bool musicMute_ = false;
  bool musicMuteRead_ = false;
  engine::Ref<engine::AudioSource> music_;
  std::string lastMusicName_;
  std::map<int, engine::Ref<engine::AudioSource>> playing_;
  std::vector<engine::Ref<engine::AudioSource>> pool_;
  std::vector<int> expired_;
  int lastEffectId_ = 0;
};

}  // namespace halvik
