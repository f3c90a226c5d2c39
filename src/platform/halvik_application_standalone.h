/*
 * Fills in the virtual interface of HalvikApplication, so shared code in the base class reaches
 * these overrides; its notification schedule, for one, ends in AddLocalNotification here. Queries
 * are answered from constants, chance, preferences, the base class's ad switch or the engine's
 * platform objects. The only state this class adds is the last unreadable channel text, so the
 * other answers are worked out afresh at every call. HalvikApplicationImp adds no behaviour of its
 * own.
 */
#pragma once
// The platform layer as it runs in the game, with no device services: interstitials complete at once,
// rewarded videos always pay, purchases are granted locally, the channel and application tag come from
// the preference store, and host operations write a line to the log or do nothing.

#include "platform/halvik_application.h"

namespace halvik {

// The using declarations keep the base class's other overloads of Share and ShowNativeAd callable,
// since overriding one overload hides the rest of that name.
class HalvikApplicationStandaloneImp : public HalvikApplication {
 public:
  using HalvikApplication::Share;
  using HalvikApplication::ShowNativeAd;

  void ManuallyInitializeAds(AdsType adsType) override;
  void ShowBanner(bool isTop, const std::string& tag) override;
  void ShowBanner(bool isTop) override;
  void HideBanner() override;
  bool IsBannerVisible() override;
  // A constant, the same whether or not IsBannerVisible() is true.
  int GetBannerHeight() override { return 100; }
  void ShowInterstitialAd(Completed completed) override;
  void ShowInterstitialAd() override;
  void ShowInterstitialAdForTag(const std::string& tag, Completed completed) override;
  void ShowInterstitialAdForTag(const std::string& tag) override;
  bool IsInterstitialAdAvailable() override;
  bool IsInterstitialAdAvailableForTag(const std::string& tag) override;
  // The other three rewarded calls lead to this overload, so a change to the payout belongs here.
  void ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) override;
  void ShowIncentivizedAd(RewardCompleted completed) override;
  void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                float maxWaitingtimeForRewards) override;
  void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) override;
  // Each call draws again, so two checks in a row can disagree; a caller should ask once and keep
  // the answer.
  bool IsIncentivizedAdAvailable() override;
  bool IsIncentivizedAdAvailableForTag(const std::string& tag) override;
  bool IsNativeAdReady() override;
  // Does nothing, even right after IsNativeAdReady() has answered true.
  void ShowNativeAd(int) override {}
  void HideNativeAd() override {}
  void SendEmail(const std::string& subject, const std::string& recipients, const std::string& emailBody) override;
  void SetKeyValue2NativeCode(const std::string& key, const std::string& value) override;
  void QuitApp() override;
  void RateByUrl() override;
  void RateInGame() override;
  bool CanRateInGame() override { return false; }
  void TapticImpact(TapticImpactType tapticImpactType) override;
  void Share(const std::string& text, const std::string& imagePath) override;
  // Buying is possible at any time, since IapBuy() records the purchase itself and needs no
  // product list synchronised first.
  bool IapCanBuy() override { return true; }
  void SyncNetIapProducts() override {}
  void IapBuy(const std::string& productIdentifier, PurchaseCompleted callback) override;
  void IapRestore(RestoreCompleted callback) override;
  // The analytics overrides drop their events, so when this class is the application, OnlineTime's
  // "Event_GameRunTime" goes no further than here.
  void AnalyticsCustomWithEventToken(const std::string&, const std::string&) override {}
  void AnalyticsCustomSingleParam(const std::string&, const nlohmann::json&) override {}
  void AnalyticsCustom(const std::string&, const nlohmann::json&) override {}
  void AnalyticsCustom(const std::string&, const std::string&, const nlohmann::json&) override {}
  void AnalyticsCustom(const std::string&) override {}
  void GA_ProgressEvent(GAProgressionStatus, const std::string&, const std::string&, const std::string&) override {}
  void InitStelvarAdConfigWithGameAccountId(const std::string& gameAccountId, bool completeTask, int isPaid,
                                            Completed callback) override;
  // The map is empty for every placement, so a caller needs its own default for each key it looks
  // up.
  std::map<std::string, std::string> GetStelvarAdConfigWithPlacementID(const std::string&) override { return {}; }
  void DealRealNameVerified(RealNameCompleted callback) override;
  void GetRealNameVerifiedInfo() override {}
  void RegisterAntiAddictionService() override {}
  void RegisterLocalNotification() override;
  void AddLocalNotification(const std::string& notifiText, float waitSecond) override;
  void ClearAllLocalNotifications() override;
  // The store text "channel" (default "brackfen_h5"), read anew at every access.
  Channel channel() override;
  // Reads as empty text when no tag has been stored.
  std::string appTag() override;
  std::string udid() override;
  bool FacebookHasAuthorized() override { return false; }
  std::string FacebookUserId() override { return "none"; }
  void FacebookLogin(FacebookCompleted callback) override;
  void FacebookLogout() override {}

 private:
  // The unreadable text last warned about. channel() compares against it, so reading the bad texts
  // a, a, b, a gives three warnings.
  std::string lastBadChannel_;
};

// The application root derives from this.
class HalvikApplicationImp : public HalvikApplicationStandaloneImp {};

}  // namespace halvik
