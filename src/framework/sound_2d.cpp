/*
 * Keeps three pieces of shared state: the current music source, a pool of reusable effect sources,
 * and a map from effect id to the source playing it. PlayEffect reserves a source, records its id
 * and starts the load; ClipArrived finishes the job, and OnUpdate drops ids whose sound has ended.
 * An effect source with no clip is one still waiting for its load, and both the pool search and
 * OnUpdate rely on that mark. Music takes a separate path, with a fresh source for each new track.
 */
#include "framework/sound_2d.h"

#include <memory>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/tween/tween.h"
#include "platform/sdk_controller.h"

namespace halvik {

namespace {

// The asset address inside a clip name; nothing for a name too short to hold the folder prefix.
std::optional<std::string> ClipAddress(const std::string& clipResName) {
  // A name of exactly six characters passes and yields an empty address; "Sound/hit" yields "hit".
  if (clipResName.size() < Sound2D::kClipPrefixLength) {
    engine::Log::Error("Sound2D: the clip name '" + clipResName + "' has no folder prefix");
    return std::nullopt;
  }
  return clipResName.substr(Sound2D::kClipPrefixLength);
}

void FadeTo(engine::AudioSource& source, float volume, float duration) {
  // A running fade is cancelled first, or two tweens would write the volume of one source at once.
  engine::Tween::Kill(source);
  engine::Tween::Fade(source, volume, duration).SetUpdate(true);
}

}  // namespace

Sound2D& Sound2D::Player() { return *instance; }

void Sound2D::OnCreate() {
  instance = engine::Ref<Sound2D>(this);
  if (!node().Get<engine::AudioListener>()) node().Add<engine::AudioListener>();
}

void Sound2D::OnDestroy() {
  // Clears the registration only while it still names this object, so a player created later stays
  // reachable.
  if (instance.get() == this) instance.reset();
}

engine::AudioSource& Sound2D::AddSource() {
  auto& source = node().Add<engine::AudioSource>();
  source.SetPlayOnAwake(false);
  return source;
}

engine::AudioSource* Sound2D::musicSource() { return Player().music_.get(); }

const std::vector<engine::Ref<engine::AudioSource>>& Sound2D::effectPool() { return Player().pool_; }

void Sound2D::PlayBackground(const std::string& clipResName, float volume, float fadeInDuration,
                             float lastFadeoutDuration) {
  Sound2D& self = Player();
  // The first call makes a source just to have something to retire below, so the rest needs no
  // null case.
  if (!self.music_) self.music_ = engine::Ref<engine::AudioSource>(&self.AddSource());
  // Asking again for the track being heard changes nothing, not even its volume. While the track
  // is still loading its source is not playing, so the same name goes on and loads again.
  if (self.music_->isPlaying() && clipResName == self.lastMusicName_) return;

  // The callback needs its own handle, because music_ is pointed at the new source before the
  // delay runs out.
  engine::Ref<engine::AudioSource> old = self.music_;
  FadeTo(*old, 0, lastFadeoutDuration);
  if (lastFadeoutDuration > 0) {
    engine::Tween::DelayedCall(lastFadeoutDuration, [old] { engine::Destroy(old); }).SetUpdate(true);
  } else {
    engine::Destroy(old);
  }

  self.lastMusicName_ = clipResName;
  self.music_ = engine::Ref<engine::AudioSource>(&self.AddSource());
  auto address = ClipAddress(clipResName);
  if (!address) return;
  engine::Ref<Sound2D> player(&self);
  engine::Assets::LoadAsync<engine::AudioClip>(*address)->OnCompleted(
      [player, volume, fadeInDuration](engine::AssetLoad<engine::AudioClip>& load) {
        // The load can outlast the player or the source, so both are checked on completion rather
        // than assumed.
        if (!player || !load.succeeded()) return;
        engine::AudioSource* source = player->music_.get();
        if (!source) return;
        source->SetClip(load.result());
        source->SetLoop(true);
        source->SetMute(IsBackgroundMute());
        // Starts from silence so the fade has room to rise: with volume 0.8 and fadeInDuration 2,
        // it climbs from 0 to 0.8 over two seconds.
        source->SetVolume(0);
        FadeTo(*source, volume, fadeInDuration);
        source->Play();
      });
}

void Sound2D::StopBackground() {
  Sound2D& self = Player();
  if (self.music_ && self.music_->isPlaying()) {
    self.music_->Stop();
    self.lastMusicName_.clear();
  }
}

int Sound2D::PlayEffect(const std::string& clipResName, bool isLoop, float delay, float volume) {
  Sound2D& self = Player();
  // The id is used up even if the clip fails, so no two calls on one player share one.
  int id = ++self.lastEffectId_;
  engine::AudioSource* source = nullptr;
  for (const auto& pooled : self.pool_) {
    // A source without a clip is skipped even though it is silent: another effect has reserved it
    // and is loading.
    if (pooled && pooled->clip() && !pooled->isPlaying()) {
      source = pooled.get();
      // Emptying the clip marks the source as reserved until ClipArrived fills it again.
      source->SetClip(nullptr);
      break;
    }
  }
  if (!source) {
    source = &self.AddSource();
    self.pool_.emplace_back(source);
  }
  engine::Ref<engine::AudioSource> handle(source);
  // Recorded before loading starts, because ClipArrived looks the id up and StopEffect must be
  // able to cancel it meanwhile.
  self.playing_[id] = handle;

  auto address = ClipAddress(clipResName);
  engine::Ref<Sound2D> player(&self);
  auto arrived = [player, id, handle, isLoop, delay, volume](engine::AssetLoad<engine::AudioClip>& load) {
    if (player) player->ClipArrived(id, handle, load.succeeded() ? load.result() : nullptr, isLoop, delay, volume);
  };
  if (address) {
    engine::Assets::LoadAsync<engine::AudioClip>(*address)->OnCompleted(arrived);
  } else {
    // A malformed name takes the failed-load route at once, so the id returned below is already
    // forgotten and QueryEffect gives null for it.
    self.ClipArrived(id, handle, nullptr, isLoop, delay, volume);
  }
  return id;
}

void Sound2D::ClipArrived(int id, engine::Ref<engine::AudioSource> source, std::shared_ptr<engine::AudioClip> clip,
                          bool isLoop, float delay, float volume) {
  if (!source) return;
  auto it = playing_.find(id);
  // StopEffect and StopAllEffect erase the entry, which is how a cancelled load is recognised
  // here.
  bool wanted = it != playing_.end() && it->second == source;
  if (!clip) {
    // Nothing will ever play here: free the source rather than keep it reserved.
    if (wanted) playing_.erase(it);
    std::erase(pool_, source);
    engine::Destroy(source);
    return;
  }
  // Done even for a cancelled effect, since a source left without a clip would never be picked
  // from the pool again.
  source->SetClip(clip);
  source->SetLoop(isLoop);
  // Read on arrival rather than at the request, so a switch flipped during loading counts.
  source->SetMute(IsSoundEffectMute());
  source->SetVolume(volume);
  source->SetPlayOnAwake(false);
  if (!wanted) return;  // stopped while loading: the source keeps the clip and is free for reuse
  if (delay > 0) {
    source->PlayDelayed(delay);
  } else {
    source->Play();
  }
}

void Sound2D::OnUpdate() {
  if (playing_.empty()) return;
  expired_.clear();
  // Ids are collected first and erased afterwards, because erasing inside this loop would
  // invalidate its iterator.
  for (const auto& [id, source] : playing_)
    if (!source || (source->clip() && !source->isPlaying())) expired_.push_back(id);
  for (int id : expired_) playing_.erase(id);
}

void Sound2D::StopEffect(int id) {
  Sound2D& self = Player();
  auto it = self.playing_.find(id);
  if (it == self.playing_.end()) return;
  if (it->second) it->second->Stop();
  // Removing the entry also silences an effect whose clip has yet to arrive; the source itself
  // stays in the pool.
  self.playing_.erase(it);
}

void Sound2D::StopAllEffect() {
  Sound2D& self = Player();
  for (const auto& [id, source] : self.playing_)
    if (source) source->Stop();
  self.playing_.clear();
}

engine::AudioSource* Sound2D::QueryEffect(int id) {
  Sound2D& self = Player();
  auto it = self.playing_.find(id);
  return it == self.playing_.end() ? nullptr : it->second.get();
}

bool Sound2D::IsEffectPlaying(int id) {
  engine::AudioSource* source = QueryEffect(id);
  // Also false while the clip is loading, so false alone does not mean the effect has ended.
  return source && source->isPlaying();
}

float Sound2D::GetEffectTime(int id) {
  engine::AudioSource* source = QueryEffect(id);
  return source ? source->time() : 0.0f;
}

bool Sound2D::IsSoundEffectMute() {
  Sound2D& self = Player();
  // The store is read once and then cached; a stored value other than 1 counts as not muted.
  if (!self.effectMuteRead_) {
    self.effectMute_ = SDKControllerBase::GetInt(kEffectMuteKey) == 1;
    self.effectMuteRead_ = true;
  }
  return self.effectMute_;
}

void Sound2D::SetIsSoundEffectMute(bool mute) {
  Sound2D& self = Player();
  SDKControllerBase::SetInt(kEffectMuteKey, mute ? 1 : 0);
  self.effectMute_ = mute;
  self.effectMuteRead_ = true;
  // Walks the whole pool, not just playing_, so idle and loading sources follow the switch too.
  for (const auto& source : self.pool_)
    if (source) source->SetMute(mute);
}

bool Sound2D::IsBackgroundMute() {
  Sound2D& self = Player();
  if (!self.musicMuteRead_) {
    self.musicMute_ = SDKControllerBase::GetInt(kMusicMuteKey) == 1;
    self.musicMuteRead_ = true;
  }
  return self.musicMute_;
}

void Sound2D::SetIsBackgroundMute(bool mute) {
  Sound2D& self = Player();
  SDKControllerBase::SetInt(kMusicMuteKey, mute ? 1 : 0);
  self.musicMute_ = mute;
  self.musicMuteRead_ = true;
  if (self.music_) self.music_->SetMute(mute);
}

}  // namespace halvik
