/*
 * Declares a platform whose simple requests do nothing or answer false, zero or empty text, while
 * the flows with a later answer keep a callback and a little state in private fields. Availability
 * questions without a tag forward to the tagged form, so overriding the tagged one changes both.
 * The private handlers are subscribed to events inherited from HalvikApplication and are the link
 * between a host notice and the stored callback. The rewarded flow alone uses a routine, described
 * by completionWait_ and completionPending_, which must change together.
 */
#pragma once
// The platform layer for an Android host. It issues no request to the host; its advertisement,
// purchase and verification flows wait for the host's callbacks (HalvikApplication's callback_*
// methods) and answer their caller exactly once. Nothing in the game creates it.

#include <map>
#include <string>

#include "platform/halvik_application.h"

namespace halvik {

class HalvikApplicationAndroidImp : public HalvikApplication {
 public:
  using HalvikApplication::Share;
  using HalvikApplication::ShowNativeAd;

  // Real seconds, counted from the close of the advertisement, for requests that name no waiting
  // time of their own.
  static constexpr float kDefaultRewardWaitSeconds = 2.0f;

  void ManuallyInitializeAds(AdsType) override {}
  void ShowBanner(bool, const std::string&) override {}
  // Forwards through the virtual tagged form, so a subclass that overrides that one is reached
  // from here as well.
  void ShowBanner(bool isTop) override { ShowBanner(isTop, "Banner"); }
  void HideBanner() override {}
  bool IsBannerVisible() override { return false; }
  int GetBannerHeight() override { return 0; }
  void ShowInterstitialAd(Completed completed) override;
  void ShowInterstitialAd() override;
  void ShowInterstitialAdForTag(const std::string& tag, Completed completed) override;
  void ShowInterstitialAdForTag(const std::string& tag) override;
  bool IsInterstitialAdAvailable() override { return IsInterstitialAdAvailableForTag("Interstitial"); }
  // This answer makes ShowInterstitialAdForTag run its callback at once and subscribe to nothing.
  // A subclass that returns true brings the waiting path, with OnInterstitialHidden, into use.
  bool IsInterstitialAdAvailableForTag(const std::string&) override { return false; }
  void ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) override;
  void ShowIncentivizedAd(RewardCompleted completed) override;
  void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                float maxWaitingtimeForRewards) override;
  void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) override;
  bool IsIncentivizedAdAvailable() override { return IsIncentivizedAdAvailableForTag("Incentivized"); }
  // Advice for the caller only: ShowIncentivizedAdForTag does not ask it and starts waiting for
  // notices whatever it returns.
  bool IsIncentivizedAdAvailableForTag(const std::string&) override { return false; }
  bool IsNativeAdReady() override { return false; }
  void ShowNativeAd(int) override {}
  void HideNativeAd() override {}
  void SendEmail(const std::string&, const std::string&, const std::string&) override {}
  void SetKeyValue2NativeCode(const std::string&, const std::string&) override {}
  void QuitApp() override {}
  void RateByUrl() override {}
  void RateInGame() override {}
  bool CanRateInGame() override { return false; }
  void TapticImpact(TapticImpactType) override {}
  void Share(const std::string&, const std::string&) override {}
  // The same condition that IapBuy and IapRestore test, so a caller can find out beforehand
  // whether they will go on.
  bool IapCanBuy() override { return CanIapByRemote(); }
  void SyncNetIapProducts() override {}
  void IapBuy(const std::string& productIdentifier, PurchaseCompleted callback) override;
  void IapRestore(RestoreCompleted callback) override;
  void AnalyticsCustomWithEventToken(const std::string& eventName, const std::string& eventToken) override;
  void AnalyticsCustomSingleParam(const std::string&, const nlohmann::json&) override {}
  void AnalyticsCustom(const std::string& eventName, const nlohmann::json& parameters) override;
  void AnalyticsCustom(const std::string& eventName, const std::string& key, const nlohmann::json& value) override;
  void AnalyticsCustom(const std::string& eventName) override;
  void GA_ProgressEvent(GAProgressionStatus, const std::string&, const std::string&, const std::string&) override {}
  void InitStelvarAdConfigWithGameAccountId(const std::string& gameAccountId, bool completeTask, int isPaid,
                                            Completed callback) override;
  std::map<std::string, std::string> GetStelvarAdConfigWithPlacementID(const std::string& placementID) override;
  void DealRealNameVerified(RealNameCompleted callback) override;
  void GetRealNameVerifiedInfo() override {}
  void RegisterAntiAddictionService() override {}
  void RegisterLocalNotification() override {}
  void AddLocalNotification(const std::string&, float) override {}
  void ClearAllLocalNotifications() override {}
  bool leaderboardSupported() override { return false; }
  void ReportScoreToLeaderboard(std::int64_t, const std::string&) override {}
  bool ShowLeaderboard() override { return leaderboardSupported(); }
  void Login() override {}
  // The channel also selects the packaged product list: the catalogue code looks in the folder
  // named after it under ChannelProfile. A subclass that overrides this changes its catalogue
  // along with the Stelvar path.
  Channel channel() override { return Channel::none; }
  std::string appTag() override { return {}; }
  std::string udid() override { return {}; }
  bool FacebookHasAuthorized() override;
  std::string FacebookUserId() override;
  void FacebookLogin(FacebookCompleted callback) override;
  void FacebookLogout() override;

  // A rewarded completion is waiting out the time left for a late reward notice.
  bool rewardedCompletionPending() const { return completionPending_; }

 private:
  // The handlers are passed to Add and Remove as a pair of object and member pointer. Both calls
  // must name the same pair, or the removal finds nothing and the handler stays subscribed.
  void OnInterstitialHidden();
  void OnRewardNotice();
  void OnRewardedClosed();
  // Both ways to finish a rewarded advertisement, a notice and the end of the wait, meet here, so
  // the unsubscribing and the reading of the reward state are written once.
  void onShowIncentivizedAdCompleted();
  void CancelRewardedCompletion();
  engine::Routine WaitThenCompleteRewarded(float seconds);
  void OnPurchased(bool ok, std::string productIdentifier, std::string receipt);
  void OnRealNameVerified(RealNameVerifiedResult result);
  void OnStelvarAdConfigDelayCallback();

  RealNameCompleted _lastRealNameVerifiedCallback;
  // Stays set after it has run; the removed subscription, not an empty field, keeps a later close
  // notice from running it again.
  Completed _lastCompleteInterstitialAdCallback;
  // Seconds still to be granted after the close. With the default it goes from 2 to 0 when a
  // reward or failure notice arrives before the close, and stays 2 when the close comes first.
  float _DelayCompleted = 0;
  RewardCompleted _lastCompleteIncentivizedADCallback;
  // Emptied before it is called, unlike the other callback fields here.
  PurchaseCompleted _purchasedCallback;
  Completed _onStelvarAdConfigDelayCallback;
  // Meaningful only while completionPending_ is true.
  engine::RoutineHandle completionWait_;
  // True from the close until the wait ends, a notice arrives or a new request cancels it. It
  // tells OnRewardNotice whether the close has already happened.
  bool completionPending_ = false;
};

}  // namespace halvik
