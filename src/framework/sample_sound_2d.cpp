/*
 * Turns sound keys into clips and play settings through replaceable hooks and passes them on to
 * Sound2D. Starting an effect records its id under the key, and the stop, time and query calls go
 * through that record. The proxy functions at the end have the hooks' signatures and answer from
 * the sound table. Background music and the mute switches bypass the record.
 */
#include "framework/sample_sound_2d.h"

#include "data/equipment_tables.h"
#include "engine/log.h"
#include "engine/reset_registry.h"
#include "framework/sound_2d.h"

namespace halvik {

void SampleSound2D::PlayBackground(const std::string& key, float fadeInDuration, float lastFadeoutDuration) {
  if (!OnKey2Audio) {
    engine::Log::Error(kMissingProxy);
    return;
  }
  std::string clip;
  bool loop = false;
  float delay = 0, volume = 1;
  // A key the hook rejects returns before Sound2D is reached, so the current music is left as it
  // is.
  if (!OnKey2Audio(key, clip, loop, delay, volume)) return;
  Sound2D::PlayBackground(clip, volume, fadeInDuration, lastFadeoutDuration);
}

void SampleSound2D::StopBackground() { Sound2D::StopBackground(); }

void SampleSound2D::PlayEffect(const std::string& key) {
  // Adds id 0 only if the key is new. A failed restart of a key recorded with id 7 therefore keeps
  // 7, and a failed first start leaves 0.
  keys_.try_emplace(key, 0);
  if (!OnKey2Audio) {
    engine::Log::Error(kMissingProxy);
    return;
  }
  std::string clip;
  bool loop = false;
  float delay = 0, volume = 1;
  if (!OnKey2Audio(key, clip, loop, delay, volume)) return;
  keys_[key] = Sound2D::PlayEffect(clip, loop, delay, volume);
}

// Uses its own hook, which supplies only the clip name; installing OnKey2Audio alone does not
// enable this overload.
void SampleSound2D::PlayEffect(const std::string& key, bool isLoop, float delay, float volume) {
  keys_.try_emplace(key, 0);
  if (!OnKey2AudioNoParam) {
    engine::Log::Error(kMissingProxy);
    return;
  }
  std::string clip;
  if (!OnKey2AudioNoParam(key, clip)) return;
  keys_[key] = Sound2D::PlayEffect(clip, isLoop, delay, volume);
}

void SampleSound2D::StopEffect(const std::string& key) {
  auto it = keys_.find(key);
  if (it == keys_.end()) return;
  Sound2D::StopEffect(it->second);
  // With the entry gone, a second stop of the same key does nothing until it is started again.
  keys_.erase(it);
}

void SampleSound2D::StopAllEffect() {
  Sound2D::StopAllEffect();
  keys_.clear();
}

bool SampleSound2D::IsEffectPlaying(const std::string& key) {
  auto it = keys_.find(key);
  return it != keys_.end() && Sound2D::IsEffectPlaying(it->second);
}

float SampleSound2D::GetEffectTime(const std::string& key) {
  auto it = keys_.find(key);
  return it == keys_.end() ? 0.0f : Sound2D::GetEffectTime(it->second);
}

engine::AudioSource* SampleSound2D::QueryEffect(const std::string& key) {
  auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : Sound2D::QueryEffect(it->second);
}

bool SampleSound2D::IsSoundEffectMute() { return Sound2D::IsSoundEffectMute(); }
void SampleSound2D::SetIsSoundEffectMute(bool mute) { Sound2D::SetIsSoundEffectMute(mute); }
bool SampleSound2D::IsBackgroundMute() { return Sound2D::IsBackgroundMute(); }
void SampleSound2D::SetIsBackgroundMute(bool mute) { Sound2D::SetIsBackgroundMute(mute); }

// Being a static member lets the lambda reach the private keys_. After a reset the hooks are empty
// and must be installed again before any key resolves.
const engine::ResetRegistration SampleSound2D::kReset("SampleSound2D", [] {
  OnKey2Audio = nullptr;
  OnKey2AudioNoParam = nullptr;
  keys_.clear();
});

namespace {

const SoundTemplate* Row(const std::string& key) {
  const SoundTemplate* row = SoundTemplate::Tem(key);
  if (!row) engine::Log::Error("Sound2DKey2AudioProxy: the sound table has no row '" + key + "'");
  return row;
}

}  // namespace

// When the row is missing the outputs are left untouched, so callers must check the result first.
bool Sound2DKey2AudioProxy::OnKey2Audio(const std::string& key, std::string& clipResName, bool& isLoop, float& delay,
                                        float& volume) {
  const SoundTemplate* row = Row(key);
  if (!row) return false;
  clipResName = row->ClipPath;
  isLoop = row->IsLoop;
  delay = row->Delay;
  volume = row->volume;
  return true;
}

bool Sound2DKey2AudioProxy::OnKey2AudioNoParam(const std::string& key, std::string& clipResName) {
  const SoundTemplate* row = Row(key);
  if (!row) return false;
  clipResName = row->ClipPath;
  return true;
}

}  // namespace halvik
