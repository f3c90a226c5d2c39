#pragma once
// Audio sources and the listener. A source plays one clip (and any number of one-shots beside it). Its
// playback time advances on the engine's unscaled frame time times its pitch, so a clip ends after its
// length in frames whether or not a sound device exists; the device, when there is one, only makes it
// audible. Template fields:
//
//   {"type": "AudioSource", "clip": "Audio/engine", "volume": 0.8, "pitch": 1, "loop": true,
//    "mute": false, "playOnAwake": true}
//   {"type": "AudioListener"}

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/templates.h"

namespace engine {

class AudioSource : public Component, public Describable {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Stops the clip that plays.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  // Playback speed; below 0 counts as 0. The device plays at normal speed.
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  // Plays when enabled, if it has a clip.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // From the start.
  void Play();
  // After `seconds` of unscaled time; it counts as playing meanwhile.
  void PlayDelayed(float seconds);
  // The clip once more beside whatever plays, at volume x volumeScale; ends on its own.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // Stops the clip and the one-shots.
  void Stop();
  void Pause();
  void UnPause();

  // The clip plays, waits for its delay or is paused mid-way (one-shots not included).
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the clip.
  float time() const { return static_cast<float>(time_); }
  void SetTime(float seconds);
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // The engine's step: `dt` seconds of unscaled time.
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float scale;
    double time;
    int channel;
  };
  void StartOutput();
  void StopOutput();
  void RefreshVolume();
  float OutputVolume(float scale) const;

  std::shared_ptr<AudioClip> clip_;
  std::string clipKey_;  // the asset key it was loaded from, for copies
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool playing_ = false;
  bool paused_ = false;
  double delay_ = 0.0;
  double time_ = 0.0;
  int channel_ = -1;
  std::vector<OneShot> oneShots_;
};

class AudioListener : public Component, public Describable {
 public:
  // The master volume over every source, 0..1.
  static float volume();
  static void SetVolume(float volume);

  Json Describe(const Node& root) const override;
};

}  // namespace engine
