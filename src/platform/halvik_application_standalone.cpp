/*
 * Answers the ad, store, login and rating calls of HalvikApplication without any outside service
 * behind them. The callbacks it calls run synchronously, before the call that took them returns,
 * so a caller must have its own state ready first. Interstitial availability is a fresh coin flip,
 * consulted by the calls without a callback and skipped by those with one. Haptics, notifications
 * and the device identifier go to the engine's platform objects, while purchases, channel and tag
 * live in engine::Prefs.
 */
#include "platform/halvik_application_standalone.h"

#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/haptics.h"
#include "engine/platform/notifications.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/text/format.h"

namespace halvik {

namespace {

// One chance in two, drawn anew at every call.
bool CoinFlip() { return engine::Random::Range(0, 2) == 0; }

}  // namespace

void HalvikApplicationStandaloneImp::ManuallyInitializeAds(AdsType adsType) {
  engine::Log::Info(engine::Format("手动初始化广告: {0}", AdsTypeName(adsType)));
}

// The position and tag are ignored; with ads disabled the call leaves no log line.
void HalvikApplicationStandaloneImp::ShowBanner(bool, const std::string&) {
  if (!AdsDisable()) engine::Log::Info("ShowBanner");
}

void HalvikApplicationStandaloneImp::ShowBanner(bool isTop) { ShowBanner(isTop, "banner"); }

void HalvikApplicationStandaloneImp::HideBanner() { engine::Log::Info("HideBanner"); }

// No shown or hidden state is kept; the answer depends on AdsDisable() alone.
bool HalvikApplicationStandaloneImp::IsBannerVisible() { return !AdsDisable(); }

// Neither availability nor AdsDisable() is checked here, so a flow waiting on completed goes on
// even with ads disabled. An empty callback is skipped.
void HalvikApplicationStandaloneImp::ShowInterstitialAd(Completed completed) {
  if (completed) completed();
  engine::Log::Info("ShowInterstitialAd");
}

// Completed() selects the overload that takes a callback and hands it an empty one. Availability
// is drawn by chance, so about half the calls do nothing even with ads enabled.
void HalvikApplicationStandaloneImp::ShowInterstitialAd() {
  if (IsInterstitialAdAvailable()) ShowInterstitialAd(Completed());
}

void HalvikApplicationStandaloneImp::ShowInterstitialAdForTag(const std::string& tag, Completed completed) {
  if (completed) completed();
  engine::Log::Info("ShowInterstitialAd:" + tag);
}

void HalvikApplicationStandaloneImp::ShowInterstitialAdForTag(const std::string& tag) {
  if (IsInterstitialAdAvailableForTag(tag)) ShowInterstitialAdForTag(tag, Completed());
}

// AdsDisable() is tested first, so with ads disabled no random number is drawn.
bool HalvikApplicationStandaloneImp::IsInterstitialAdAvailable() { return !AdsDisable() && CoinFlip(); }

bool HalvikApplicationStandaloneImp::IsInterstitialAdAvailableForTag(const std::string&) {
  return !AdsDisable() && CoinFlip();
}

// The true tells the caller that the reward is earned; the waiting time is unused because nothing
// is waited for.
void HalvikApplicationStandaloneImp::ShowIncentivizedAd(RewardCompleted completed, float) {
  if (completed) completed(true);
  engine::Log::Info("ShowIncentivizedAd");
}

void HalvikApplicationStandaloneImp::ShowIncentivizedAd(RewardCompleted completed) {
  ShowIncentivizedAd(std::move(completed), 0.0f);
}

// The tag and waiting time are dropped, so the tagged calls pay out through the same
// ShowIncentivizedAd as the untagged ones.
void HalvikApplicationStandaloneImp::ShowIncentivizedAdForTag(const std::string&, RewardCompleted completed, float) {
  ShowIncentivizedAd(std::move(completed), 0.0f);
}

void HalvikApplicationStandaloneImp::ShowIncentivizedAdForTag(const std::string&, RewardCompleted completed) {
  ShowIncentivizedAd(std::move(completed), 0.0f);
}

// Unlike the interstitial check, this one leaves out AdsDisable(), so a rewarded video can be
// offered with ads disabled.
bool HalvikApplicationStandaloneImp::IsIncentivizedAdAvailable() { return CoinFlip(); }

bool HalvikApplicationStandaloneImp::IsIncentivizedAdAvailableForTag(const std::string&) { return CoinFlip(); }

bool HalvikApplicationStandaloneImp::IsNativeAdReady() { return !AdsDisable() && CoinFlip(); }

void HalvikApplicationStandaloneImp::SendEmail(const std::string& subject, const std::string& recipients,
                                               const std::string& emailBody) {
  engine::Log::Info(engine::Format("SendEmail: subject:{0}  recipients:{1} emailBody:{2}", subject, recipients, emailBody));
}

void HalvikApplicationStandaloneImp::SetKeyValue2NativeCode(const std::string& key, const std::string& value) {
  engine::Log::Info(engine::Format("向原生代码写入 Key:{0} Value:{1}", key, value));
}

void HalvikApplicationStandaloneImp::QuitApp() { engine::Log::Info("QuitApp"); }

void HalvikApplicationStandaloneImp::RateByUrl() { engine::Log::Info("RateByUrl"); }

void HalvikApplicationStandaloneImp::RateInGame() { engine::Log::Info("RateInGame"); }

// The cast carries the number over unchanged, so both enums must give the same strength the same
// value.
void HalvikApplicationStandaloneImp::TapticImpact(TapticImpactType tapticImpactType) {
  engine::platform::Haptics::Current().Impact(static_cast<engine::platform::HapticStrength>(tapticImpactType));
}

void HalvikApplicationStandaloneImp::Share(const std::string& text, const std::string& imagePath) {
  engine::Log::Info(engine::Format("{0} -  {1}", text, imagePath));
}

// Without a callback nothing is bought or stored. The purchase is saved under the bare product
// identifier before the callback runs, so a listener that reads the preference already finds 1.
void HalvikApplicationStandaloneImp::IapBuy(const std::string& productIdentifier, PurchaseCompleted callback) {
  if (!callback) return;
  engine::Prefs::SetInt(productIdentifier, 1);
  engine::Prefs::Save();
  callback(true, productIdentifier, std::string());
}

// Nothing is looked up; a listener has to accept null for both arguments.
void HalvikApplicationStandaloneImp::IapRestore(RestoreCompleted callback) {
  if (callback) callback(nullptr, nullptr);
}

void HalvikApplicationStandaloneImp::InitStelvarAdConfigWithGameAccountId(const std::string& gameAccountId,
                                                                          bool completeTask, int isPaid, Completed) {
  engine::Log::Info(engine::Format("InitStelvarAdConfigWithGameAccountId:  gameAccountId:{0}  completeTask:{1}  isPaid:{2} ",
                                   gameAccountId, completeTask, isPaid));
}

// Gives the adult result at once, with no check made.
void HalvikApplicationStandaloneImp::DealRealNameVerified(RealNameCompleted callback) {
  if (callback) callback(RealNameVerifiedResult::SuccForAdult);
}

void HalvikApplicationStandaloneImp::RegisterLocalNotification() {
  engine::platform::Notifications::Current().Register();
}

// The base class's AddCommonLocalNotifications hands in its seven messages through this override,
// with waitSecond counted from the moment of the call.
void HalvikApplicationStandaloneImp::AddLocalNotification(const std::string& notifiText, float waitSecond) {
  engine::platform::Notifications::Current().Schedule(notifiText, waitSecond);
}

void HalvikApplicationStandaloneImp::ClearAllLocalNotifications() {
  engine::platform::Notifications::Current().ClearAll();
}

// A valid channel comes back in every case: text that ParseChannel cannot match falls back to
// brackfen_h5, the same channel an absent preference names.
HalvikApplication::Channel HalvikApplicationStandaloneImp::channel() {
  std::string text = engine::Prefs::GetString("channel", "brackfen_h5");
  if (auto parsed = ParseChannel(text)) return *parsed;
  // Logged once per bad text, not at every read.
  if (text != lastBadChannel_) {
    lastBadChannel_ = text;
    engine::Log::Warning("channel \"" + text + "\" names no channel; using brackfen_h5");
  }
  return Channel::brackfen_h5;
}

std::string HalvikApplicationStandaloneImp::appTag() { return engine::Prefs::GetString("app_tag", ""); }

std::string HalvikApplicationStandaloneImp::udid() { return engine::platform::Device::Current().UniqueIdentifier(); }

// Login reports failure at once, with the same "none" that FacebookUserId() returns.
void HalvikApplicationStandaloneImp::FacebookLogin(FacebookCompleted callback) {
  if (callback) callback(false, "none");
}

}  // namespace halvik
