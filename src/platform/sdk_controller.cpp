/*
 * Connects the store and advertising SDKs to the application's events. InitSDK comes first: it
 * registers the listeners and starts the ad loading. CreateRewardAd then shows the video, whose
 * callbacks only set two atomic flags, and OnUpdate turns those flags into events. Anti-addiction
 * results take another path, posted straight to the main thread. The base class passes key-value
 * calls to engine::Prefs and reports login and reward as successful without any SDK.
 */
#include "platform/sdk_controller.h"

#include <memory>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/ads_sdk.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "platform/event_controller.h"
#include "platform/platform_settings.h"

namespace halvik {

// Scenes place the controller (the application root's object carries it).
HALVIK_COMPONENT(SDKController, engine::fields::None());

namespace {
// The flags are static and outlive any controller; clearing them keeps a callback from before the
// reset from raising events after it.
const engine::ResetRegistration kReset("SDKController", [] {
  SDKController::canGetReward = false;
  SDKController::watchOver = false;
});
}  // namespace

int SDKControllerBase::GetInt(std::string_view key, int value) { return engine::Prefs::GetInt(key, value); }
// The overloads without a default pass 0, an empty string or 0.0f, so a missing key looks like one
// stored with that value; HasKey tells them apart.
int SDKControllerBase::GetInt(std::string_view key) { return engine::Prefs::GetInt(key, 0); }
void SDKControllerBase::SetInt(std::string_view key, int value) { engine::Prefs::SetInt(key, value); }
std::string SDKControllerBase::GetString(std::string_view key, std::string_view value) {
  return engine::Prefs::GetString(key, value);
}
std::string SDKControllerBase::GetString(std::string_view key) { return engine::Prefs::GetString(key, ""); }
void SDKControllerBase::SetString(std::string_view key, std::string_view value) {
  engine::Prefs::SetString(key, value);
}
float SDKControllerBase::GetFloat(std::string_view key, float value) { return engine::Prefs::GetFloat(key, value); }
float SDKControllerBase::GetFloat(std::string_view key) { return engine::Prefs::GetFloat(key, 0.0f); }
void SDKControllerBase::SetFloat(std::string_view key, float value) { engine::Prefs::SetFloat(key, value); }
bool SDKControllerBase::HasKey(std::string_view key) { return engine::Prefs::HasKey(key); }
void SDKControllerBase::DeleteKey(std::string_view key) { engine::Prefs::DeleteKey(key); }
void SDKControllerBase::DeleteAll() { engine::Prefs::DeleteAll(); }

void SDKControllerBase::Login() { EventController::sdkLoginResultEvent.Invoke(true); }

// Grants the reward without showing a video and raises no close event.
void SDKControllerBase::CreateRewardAd() { EventController::rewardVideoWatchOverEvent.Invoke(true); }

// InitSDK starts loading this placement and CreateRewardAd shows it, so both must see the same
// settings.
const std::string& SDKController::rvId() { return PlatformSettings::Get().rewardedPlacementId; }

const std::string& SDKController::intId() { return PlatformSettings::Get().interstitialPlacementId; }

void SDKController::InitSDK() {
  const PlatformSettings& settings = PlatformSettings::Get();
  engine::platform::StoreSdk::Current().InitAntiAddiction(settings.storeGameId,
                                                          engine::platform::ScreenOrientation::Portrait,
                                                          std::make_shared<AntiAddictionListenerProxy>());

  auto& ads = engine::platform::AdsSdk::Current();
  // Set ahead of Initialize, so the chosen logging mode already applies during initialisation.
  ads.SetDebugLogging(settings.adsDebugLogging);
  ads.Initialize(settings.adsAppId, settings.adsAppKey);
  engine::platform::RewardedListener listener;
  // Runs on the SDK's thread: only the flags are touched. The reward marks the close too.
  listener.rewarded = [](const std::string&) {
    // The reward flag must be stored first. OnUpdate takes watchOver first, so with the stores
    // swapped it could see the close alone and raise the reward a frame later.
    canGetReward.store(true);
    watchOver.store(true);
  };
  listener.closed = [](const std::string&) { watchOver.store(true); };
  ads.SetRewardedListener(std::move(listener));
  ads.AutoLoadRewarded(rvId());
  ads.AutoLoadInterstitial(intId());
}

// Static methods hide the base versions rather than override them: the class named in the call
// decides which one runs.
void SDKController::Login() { EventController::sdkLoginResultEvent.Invoke(true); }

void SDKController::CreateRewardAd() { engine::platform::AdsSdk::Current().ShowRewarded(rvId()); }

void SDKController::ShowFullPageAd(float) { engine::platform::AdsSdk::Current().ShowInterstitial(intId()); }

void SDKController::OnUpdate() {
  // The close is taken first: a reward is flagged before its close, so a close seen here has its reward
  // seen too, and a reward is never raised after its own close.
  bool closed = watchOver.exchange(false);
  // If the reward callback lands between the two exchanges, closed is false and rewarded is true:
  // the reward event goes out on this frame and the close event on the next.
  bool rewarded = canGetReward.exchange(false);
  if (rewarded) EventController::rewardVideoWatchOverEvent.Invoke(true);
  if (closed) EventController::adsVideoCloseEvent.Invoke();
}

void AntiAddictionListenerProxy::OnSucceed(const std::optional<engine::platform::StoreUser>& user) {
  // A success without a user posts nothing, so no login result is raised for it.
  if (!user) return;
  engine::MainThread::Post([] { EventController::sdkLoginResultEvent.Invoke(true); });
}

void AntiAddictionListenerProxy::OnFailed(int code, const std::string& message) {
  // The message is captured by copy because the posted task can run after this call has returned,
  // when the reference may no longer be valid.
  engine::MainThread::Post([code, message] {
    if (code == 2003 || code == 2005)
      engine::App::Quit();
    else
      engine::Log::Info(message);
  });
}

}  // namespace halvik
