/*
 * Keeps one process-wide ad SDK object and implements its stand-alone and recording versions.
 * Callers reach it through Current, which builds the stand-alone object when none is installed;
 * Use replaces it. Both versions store the rewarded listener and call it synchronously, so a
 * listener set after a load or a show has missed those callbacks. The recording version guards its
 * call list and listener with one mutex and lets go of it before running a callback.
 */
#include "engine/platform/ads_sdk.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/reset_registry.h"

namespace engine::platform {
namespace {

// A function-local static is built on first use, so code that runs during static initialisation
// can reach it in whatever order the files are initialised.
std::shared_ptr<AdsSdk>& Installed() {
  static std::shared_ptr<AdsSdk> sdk;
  return sdk;
}

}  // namespace

AdsSdk& AdsSdk::Current() {
  auto& sdk = Installed();
  // After Use(nullptr) the next call builds a new object with no listener and no registered
  // placements. The returned reference does not own the object, so a later Use may end its life.
  if (!sdk) sdk = std::make_shared<StandaloneAdsSdk>();
  return *sdk;
}

void AdsSdk::Use(std::shared_ptr<AdsSdk> sdk) { Installed() = std::move(sdk); }

namespace {
// A test's fake goes with the engine's reset; the stand-alone implementation serves again.
const ResetRegistration kReset("platform::AdsSdk", [] { AdsSdk::Use(nullptr); });
}  // namespace

// Identifiers are build configuration and some are secret: the debug lines never print them.
void StandaloneAdsSdk::SetDebugLogging(bool enabled) { debug_ = enabled; }

void StandaloneAdsSdk::Initialize(const std::string&, const std::string&) {
  if (debug_) Log::Info("ads: initialised (stand-alone)");
}

void StandaloneAdsSdk::SetRewardedListener(RewardedListener listener) { listener_ = std::move(listener); }

void StandaloneAdsSdk::AutoLoadRewarded(const std::string& placementId) {
  // An id is kept once however often it is registered, but the loaded callback below fires on
  // every call.
  if (std::find(rewarded_.begin(), rewarded_.end(), placementId) == rewarded_.end())
    rewarded_.push_back(placementId);
  if (listener_.loaded) listener_.loaded(placementId);
}

void StandaloneAdsSdk::ShowRewarded(const std::string& placementId) {
  // An id stays registered after a show, so one AutoLoadRewarded serves repeated shows.
  if (std::find(rewarded_.begin(), rewarded_.end(), placementId) == rewarded_.end()) {
    if (debug_) Log::Info("ads: rewarded video not loaded");
    if (listener_.playFailed) listener_.playFailed(placementId, "not loaded");
    return;
  }
  if (debug_) Log::Info("ads: rewarded video shown (stand-alone, pays at once)");
  // Each callback is tested because calling an empty std::function throws. The reward comes before
  // the close, so a listener that settles up on close already knows about it.
  if (listener_.videoStarted) listener_.videoStarted(placementId);
  if (listener_.videoEnded) listener_.videoEnded(placementId);
  if (listener_.rewarded) listener_.rewarded(placementId);
  if (listener_.closed) listener_.closed(placementId);
}

void StandaloneAdsSdk::AutoLoadInterstitial(const std::string&) {}

void StandaloneAdsSdk::ShowInterstitial(const std::string&) {
  if (debug_) Log::Info("ads: interstitial requested (stand-alone, none shown)");
}

void FakeAdsSdk::Record(std::string name, std::vector<std::string> args) {
  std::lock_guard lock(mutex_);
  calls_.push_back(Call{std::move(name), std::move(args)});
}

void FakeAdsSdk::SetDebugLogging(bool enabled) {
  debug_ = enabled;
  Record("SetDebugLogging", {enabled ? "true" : "false"});
}

void FakeAdsSdk::Initialize(const std::string& appId, const std::string& appKey) {
  Record("Initialize", {appId, appKey});
}

void FakeAdsSdk::SetRewardedListener(RewardedListener listener) {
  {
    // The inner scope frees the mutex before Record locks it again; std::mutex is not recursive.
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
  }
  Record("SetRewardedListener", {});
}

void FakeAdsSdk::AutoLoadRewarded(const std::string& placementId) { Record("AutoLoadRewarded", {placementId}); }

void FakeAdsSdk::ShowRewarded(const std::string& placementId) {
  // Recorded before the callbacks run, so calls they make into the SDK are listed after this one.
  Record("ShowRewarded", {placementId});
  switch (outcome_) {
    case Outcome::RewardThenClose:
      FireRewarded(placementId);
      FireClosed(placementId);
      break;
    case Outcome::CloseOnly:
      FireClosed(placementId);
      break;
    case Outcome::NoAnswer:
      break;
  }
}

void FakeAdsSdk::AutoLoadInterstitial(const std::string& placementId) {
  Record("AutoLoadInterstitial", {placementId});
}

void FakeAdsSdk::ShowInterstitial(const std::string& placementId) { Record("ShowInterstitial", {placementId}); }

void FakeAdsSdk::FireRewarded(const std::string& placement) {
  std::function<void(const std::string&)> fn;
  {
    std::lock_guard lock(mutex_);
    // The callback is copied under the lock and run outside it, so it may call SetRewardedListener
    // or ShowRewarded on this object without deadlock.
    fn = listener_.rewarded;
  }
  if (fn) fn(placement);
}

void FakeAdsSdk::FireClosed(const std::string& placement) {
  std::function<void(const std::string&)> fn;
  {
    std::lock_guard lock(mutex_);
    fn = listener_.closed;
  }
  if (fn) fn(placement);
}

void FakeAdsSdk::FireLoaded(const std::string& placement) {
  std::function<void(const std::string&)> fn;
  {
    std::lock_guard lock(mutex_);
    fn = listener_.loaded;
  }
  if (fn) fn(placement);
}

std::vector<FakeAdsSdk::Call> FakeAdsSdk::calls() const {
  std::lock_guard lock(mutex_);
  // Hands out a copy, which the caller can walk while other threads go on recording.
  return calls_;
}

int FakeAdsSdk::CountOf(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

}  // namespace engine::platform
