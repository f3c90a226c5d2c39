/*
 * Keeps playback time for registered sources and makes them audible when a device is open. Once a
 * frame the audio system calls Advance, which ages the one-shots, counts down a delay, moves the
 * clip position and then wraps or stops it. The main clip gets and gives back its channel in
 * StartOutput and StopOutput; a channel of -1 means that nothing sounds, though the source may
 * still count as playing. OnCreate puts a raw pointer into the shared list, so OnDestroy has to
 * take it out again.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/audio/audio_device.h"
#include "engine/engine.h"
#include "engine/template_fields.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {
namespace {

// Steps every live source once per frame, on unscaled time.
struct AudioSystem final : EngineSystem {
  std::vector<AudioSource*> sources;
  float masterVolume = 1.0f;
  // The master volume last handed on to the sources; AudioListener::SetVolume compares with it to
  // skip repeated values.
  float appliedMaster = 1.0f;

  void Animate() override {
    float dt = Time::unscaledDelta();
    // A source may stop or start others while stepping; one added meanwhile waits for the next frame.
    std::vector<AudioSource*> snapshot = sources;
    // Walking a copy keeps the loop valid when the list changes, and the lookup skips a source
    // that was removed earlier in the same pass.
    for (AudioSource* source : snapshot)
      if (std::find(sources.begin(), sources.end(), source) != sources.end()) source->Advance(dt);
  }
  void Reset() override {
    masterVolume = 1.0f;
    appliedMaster = 1.0f;
  }
};

AudioSystem& A() {
  static AudioSystem system;
  // The static initializer runs once, so the system joins the engine on first use and is never
  // added twice.
  static const bool registered = (Engine::AddSystem(&system, 130), true);
  (void)registered;
  return system;
}

const bool kLoaderRegistered = [] {
  Assets::RegisterLoader<AudioClip>({".wav", ".ogg"}, &AudioClip::LoadFile, "audio");
  return true;
}();

}  // namespace

// Setting the same clip again leaves it playing. A different one clears the key, since a clip
// given by pointer has no known key and Describe must not write the old one.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (playing_) Stop();
  clip_ = std::move(clip);
  clipKey_.clear();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  RefreshVolume();
}

void AudioSource::SetPitch(float pitch) { pitch_ = pitch; }

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  RefreshVolume();
}

// Gives back the channel of an earlier play first, so a restart doesn't hold two. One-shots go on.
void AudioSource::Play() {
  StopOutput();
  if (!clip_) return;
  playing_ = true;
  paused_ = false;
  delay_ = 0.0;
  time_ = 0.0;
  StartOutput();
}

// A delay of zero or less starts the output at once; otherwise Advance starts it when the
// countdown ends.
void AudioSource::PlayDelayed(float seconds) {
  StopOutput();
  if (!clip_) return;
  playing_ = true;
  paused_ = false;
  time_ = 0.0;
  delay_ = std::max(0.0f, seconds);
  if (delay_ <= 0.0) StartOutput();
}

// The shot is listed even when it gets no channel, so it lasts equally long without sound. Its
// scale may exceed 1, because OutputVolume clamps the product: volume 0.5 with scale 3 plays at 1
// before the master volume.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  OneShot shot{clip, std::max(0.0f, volumeScale), 0.0, -1};
  if (AudioDevice::Open()) {
    shot.channel = AudioDevice::Play(clip->chunk(), false);
    AudioDevice::SetVolume(shot.channel, OutputVolume(shot.scale));
  }
  oneShots_.push_back(std::move(shot));
}

void AudioSource::Stop() {
  StopOutput();
  playing_ = false;
  paused_ = false;
  delay_ = 0.0;
  time_ = 0.0;
  for (auto& shot : oneShots_) AudioDevice::Stop(shot.channel);
  oneShots_.clear();
}

// Holds the clip and any remaining delay. One-shots continue, because Advance steps them before it
// looks at the pause.
void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  AudioDevice::Pause(channel_);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioDevice::Resume(channel_);
}

void AudioSource::SetTime(float seconds) {
  float length = clip_ ? clip_->length() : 0.0f;
  time_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(length));
}

void AudioSource::Advance(float dt) {
  // A negative pitch gives a step of 0, so time stands still and doesn't run backwards.
  double step = static_cast<double>(dt) * std::max(0.0f, pitch_);
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    it->time += step;
    if (it->time >= it->clip->length()) {
      // Gives the channel back; the device would otherwise count it as busy after the sound has
      // ended.
      AudioDevice::Stop(it->channel);
      it = oneShots_.erase(it);
    } else {
      ++it;
    }
  }
  if (!playing_ || paused_) return;
  if (delay_ > 0.0) {
    delay_ -= dt;
    // The tolerance absorbs rounding: frame steps that add up to the delay may leave a tiny rest,
    // which would cost one more frame.
    if (delay_ > 1e-6) return;
    // The part of the frame beyond the delay goes to the clip. With 0.01 s left, a frame of 0.016
    // s and pitch 2, the clip starts at 0.006 * 2 = 0.012 s. The delay itself ignores pitch.
    step = std::max(0.0, -delay_) * std::max(0.0f, pitch_);
    delay_ = 0.0;
    StartOutput();
  }
  time_ += step;
  double length = clip_ ? clip_->length() : 0.0;
  if (time_ < length - 1e-6) return;
  // Wrapping keeps the overshoot: 2.01 s in a 2 s clip becomes 0.01 s. A clip of length 0 must
  // stop instead, since fmod by 0 gives NaN.
  if (loop_ && length > 0.0) {
    time_ = std::fmod(time_, length);
  } else {
    Stop();
  }
}

void AudioSource::StartOutput() {
  if (!AudioDevice::Open() || !clip_) return;
  channel_ = AudioDevice::Play(clip_->chunk(), loop_);
  AudioDevice::SetVolume(channel_, OutputVolume(1.0f));
}

// Forgetting the number matters: the device may give the channel to another sound, which a second
// Stop would then cut off.
void AudioSource::StopOutput() {
  AudioDevice::Stop(channel_);
  channel_ = -1;
}

float AudioSource::OutputVolume(float scale) const {
  // The master volume applies after the clamp: volume 0.8, scale 0.5 and master 0.5 give 0.2.
  return mute_ ? 0.0f : std::clamp(volume_ * scale, 0.0f, 1.0f) * AudioListener::volume();
}

void AudioSource::RefreshVolume() {
  if (!AudioDevice::IsReal()) return;
  AudioDevice::SetVolume(channel_, OutputVolume(1.0f));
  for (const auto& shot : oneShots_) AudioDevice::SetVolume(shot.channel, OutputVolume(shot.scale));
}

void AudioSource::OnCreate() { A().sources.push_back(this); }

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  // Comes before the removal, so that the channels of the clip and its one-shots return to the
  // device.
  Stop();
  std::erase(A().sources, this);
}

Json AudioSource::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// clip: a clip key. volume: 0..1.
const FieldList& AudioSource::TemplateFields() {
  static const FieldList list{
      fields::Custom<AudioSource>(
          "clip",
          [](AudioSource& self, const Json& j, const std::string& name, TemplateContext&) {
            std::string key;
            fields::Read(j, name, key);
            // An empty key leaves the present clip and key as they are.
            if (key.empty()) return;
            self.clip_ = Assets::Load<AudioClip>(key);
            self.clipKey_ = key;
          },
          [](const AudioSource& self, const Node&) { return self.clipKey_.empty() ? Json() : Json(self.clipKey_); }),
      fields::Custom<AudioSource>(
          "volume",
          [](AudioSource& self, const Json& j, const std::string& name, TemplateContext&) {
            float volume = self.volume_;
            fields::Read(j, name, volume);
            self.volume_ = std::clamp(volume, 0.0f, 1.0f);
          },
          [](const AudioSource& self, const Node&) -> Json { return self.volume_; }),
      fields::Member("pitch", &AudioSource::pitch_),
      fields::Member("loop", &AudioSource::loop_),
      fields::Member("mute", &AudioSource::mute_),
      fields::Member("playOnAwake", &AudioSource::playOnAwake_),
  };
  return list;
}

HALVIK_COMPONENT(AudioSource, AudioSource::TemplateFields());

float AudioListener::volume() { return A().masterVolume; }

void AudioListener::SetVolume(float volume) {
  AudioSystem& a = A();
  // Stored before the loop below, because each source reads it back through OutputVolume.
  a.masterVolume = std::clamp(volume, 0.0f, 1.0f);
  if (a.masterVolume == a.appliedMaster) return;
  a.appliedMaster = a.masterVolume;
  if (!AudioDevice::IsReal()) return;
  // Setting a source's own volume again changes nothing in the source but recomputes its channel
  // volumes with the new master.
  for (AudioSource* source : a.sources) source->SetVolume(source->volume());
}

// A listener has no fields.
Json AudioListener::Describe(const Node&) const { return Json::object(); }

HALVIK_COMPONENT(AudioListener, fields::None());

// Each step writes through SetVolume, so values outside 0..1 are clamped and sounding channels
// follow the fade.
Tween Tween::Fade(AudioSource& source, float to, float duration) {
  Ref<AudioSource> ref(&source);
  return tweening::MakeValue<float>([ref] { return ref->volume(); }, [ref](float v) { ref->SetVolume(v); }, to,
                                    duration, &source);
}

}  // namespace engine
