/*
 * A request for an advertisement, a purchase or a real-name check stores the caller's callback,
 * subscribes a private handler to an event of the base class and returns; an interstitial that is
 * unavailable is answered at once instead. When the event is raised, the flow unsubscribes first
 * and then runs the callback. A rewarded advertisement depends on two notices, the close and the
 * reward, so its handlers share _DelayCompleted and completionPending_ to tell which came first.
 * Each flow has one callback field, so a newer request replaces one still waiting. The short
 * advertisement overloads fill in a default tag, waiting time or empty callback and forward to the
 * full form.
 */
#include "platform/halvik_application_android.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/waitting_dialog.h"

namespace halvik {

void HalvikApplicationAndroidImp::ShowInterstitialAd(Completed completed) {
  ShowInterstitialAdForTag("Interstitial", std::move(completed));
}

void HalvikApplicationAndroidImp::ShowInterstitialAd() { ShowInterstitialAdForTag("Interstitial"); }

void HalvikApplicationAndroidImp::ShowInterstitialAdForTag(const std::string& tag) {
  ShowInterstitialAdForTag(tag, Completed());
}

void HalvikApplicationAndroidImp::ShowInterstitialAdForTag(const std::string& tag, Completed completed) {
  // With no advertisement there will be no close notice to wait for, so the callback runs before
  // this method returns. Callers must be ready for it to run inside their own call.
  if (!IsInterstitialAdAvailableForTag(tag)) {
    if (completed) completed();
    return;
  }
  // Removing before adding keeps one subscription when a second request comes before the first is
  // closed; with two, one close would run the callback twice.
  onDidHideAd.Remove(this, &HalvikApplicationAndroidImp::OnInterstitialHidden);
  onDidHideAd.Add(this, &HalvikApplicationAndroidImp::OnInterstitialHidden);
  _lastCompleteInterstitialAdCallback = std::move(completed);
}

void HalvikApplicationAndroidImp::OnInterstitialHidden() {
  // Unsubscribing comes before the callback, because the callback may ask for the next
  // interstitial; done afterwards, it would cancel that new subscription.
  onDidHideAd.Remove(this, &HalvikApplicationAndroidImp::OnInterstitialHidden);
  if (_lastCompleteInterstitialAdCallback) _lastCompleteInterstitialAdCallback();
}

void HalvikApplicationAndroidImp::ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) {
  ShowIncentivizedAdForTag("Incentivized", std::move(completed), maxWaitingtimeForRewards);
}

void HalvikApplicationAndroidImp::ShowIncentivizedAd(RewardCompleted completed) {
  ShowIncentivizedAdForTag("Incentivized", std::move(completed));
}

void HalvikApplicationAndroidImp::ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) {
  ShowIncentivizedAdForTag(tag, std::move(completed), kDefaultRewardWaitSeconds);
}

// The caller hears exactly once, with the reward state, however the host orders its reward and close
// notices: a reward before the close completes at the close; a reward within the waiting time after the
// close completes at once; no reward completes with false when the waiting time is up.
void HalvikApplicationAndroidImp::ShowIncentivizedAdForTag(const std::string&, RewardCompleted completed,
                                                           float maxWaitingtimeForRewards) {
  // Seconds to wait after the close. OnRewardNotice sets it to 0 when the notice comes first, so
  // each request has to load it anew or it would inherit that 0.
  _DelayCompleted = maxWaitingtimeForRewards;
  _lastCompleteIncentivizedADCallback = std::move(completed);
  onDidHideAd.Remove(this, &HalvikApplicationAndroidImp::OnRewardedClosed);
  onDidHideAd.Add(this, &HalvikApplicationAndroidImp::OnRewardedClosed);
  onDidCompleteAdRewards.Remove(this, &HalvikApplicationAndroidImp::OnRewardNotice);
  onDidCompleteAdRewards.Add(this, &HalvikApplicationAndroidImp::OnRewardNotice);
  onDidCompleteAdRewardsFailed.Remove(this, &HalvikApplicationAndroidImp::OnRewardNotice);
  onDidCompleteAdRewardsFailed.Add(this, &HalvikApplicationAndroidImp::OnRewardNotice);
  // A wait left over from an earlier request would otherwise run out and answer the new callback
  // before its own advertisement has closed.
  CancelRewardedCompletion();
}

// Serves both the reward and the failure event, since either settles the matter; the base class
// has already stored which it was. Example with a wait of 2: closed at 0 s, notice at 0.5 s, and
// the callback runs at 0.5 s. If the notice comes first, the wait becomes 0 and the close
// completes without delay.
void HalvikApplicationAndroidImp::OnRewardNotice() {
  if (completionPending_) {
    CancelRewardedCompletion();
    onShowIncentivizedAdCompleted();
  } else {
    _DelayCompleted = 0;
  }
}

void HalvikApplicationAndroidImp::OnRewardedClosed() {
  // Zero means that the notice is already in, or that the caller asked for no waiting; a negative
  // waiting time counts as zero too.
  if (_DelayCompleted > 0) {
    // A repeated close notice restarts the wait instead of leaving two routines that would both
    // complete.
    CancelRewardedCompletion();
    // The flag is raised before the routine starts, because the routine lowers it at its end and
    // that must be the later of the two writes.
    completionPending_ = true;
    completionWait_ = StartRoutine(WaitThenCompleteRewarded(_DelayCompleted));
  } else {
    onShowIncentivizedAdCompleted();
  }
}

// Real time: a paused game (time scale 0) must not hold the player's reward back.
engine::Routine HalvikApplicationAndroidImp::WaitThenCompleteRewarded(float seconds) {
  co_await engine::WaitRealSeconds(seconds);
  // Lowered before completing: if the callback asks for another rewarded advertisement,
  // CancelRewardedCompletion then finds nothing pending and does not stop the routine that is
  // still running this call.
  completionPending_ = false;
  onShowIncentivizedAdCompleted();
}

void HalvikApplicationAndroidImp::CancelRewardedCompletion() {
  // The handle is used only while the flag is up; after a finished or stopped wait it no longer
  // stands for a running routine.
  if (completionPending_) StopRoutine(completionWait_);
  completionPending_ = false;
  completionWait_ = {};
}

void HalvikApplicationAndroidImp::onShowIncentivizedAdCompleted() {
  // All three subscriptions go before the callback runs, so a request made inside it keeps its
  // own. A late notice after this point no longer reaches the handlers. The reward state is read
  // at the moment of the call, which is why a late reward has to be stored before its event is
  // raised.
  onDidHideAd.Remove(this, &HalvikApplicationAndroidImp::OnRewardedClosed);
  onDidCompleteAdRewards.Remove(this, &HalvikApplicationAndroidImp::OnRewardNotice);
  onDidCompleteAdRewardsFailed.Remove(this, &HalvikApplicationAndroidImp::OnRewardNotice);
  if (_lastCompleteIncentivizedADCallback) _lastCompleteIncentivizedADCallback(HasGettedADRewards());
}

void HalvikApplicationAndroidImp::IapBuy(const std::string& productIdentifier, PurchaseCompleted callback) {
  if (!CanIapByRemote()) return;
  WaittingDialog::Show();
  // callback_completeTransaction takes this identifier as the sign that a purchase is pending and
  // treats an empty one as none, so productIdentifier must not be empty.
  SetLastIapProductIdentifier(productIdentifier);
  _purchasedCallback = std::move(callback);
  onIapPurchased.Remove(this, &HalvikApplicationAndroidImp::OnPurchased);
  onIapPurchased.Add(this, &HalvikApplicationAndroidImp::OnPurchased);
}

void HalvikApplicationAndroidImp::OnPurchased(bool ok, std::string productIdentifier, std::string receipt) {
  onIapPurchased.Remove(this, &HalvikApplicationAndroidImp::OnPurchased);
  // Success and failure are both raised through onIapPurchased, so this one line closes the dialog
  // that IapBuy opened in either case.
  WaittingDialog::Hide();
  // The callback is moved to a local before it runs, so it may call IapBuy again and store a
  // successor without overwriting the function being executed. The explicit null empties the field
  // whatever state the move left it in.
  auto callback = std::move(_purchasedCallback);
  _purchasedCallback = nullptr;
  if (callback) callback(ok, productIdentifier, receipt);
}

void HalvikApplicationAndroidImp::IapRestore(RestoreCompleted callback) {
  // The answer comes within the call and carries two nulls. Purchases that the host restores are
  // not passed here; callback_restoreTransaction raises onIapRestored for them.
  if (callback && CanIapByRemote()) callback(nullptr, nullptr);
}

void HalvikApplicationAndroidImp::AnalyticsCustomWithEventToken(const std::string& eventName, const std::string&) {
  AnalyticsCustom(eventName);
}

// The other AnalyticsCustom overloads and AnalyticsCustomWithEventToken all end here, so this is
// the one place to change for them. AnalyticsCustomSingleParam has its own body and does not come
// through.
void HalvikApplicationAndroidImp::AnalyticsCustom(const std::string&, const nlohmann::json&) {}

void HalvikApplicationAndroidImp::AnalyticsCustom(const std::string& eventName, const std::string& key,
                                                  const nlohmann::json& value) {
  // Wraps the pair in an object: key "level" with value 3 becomes {"level":3}.
  nlohmann::json parameters = nlohmann::json::object();
  parameters[key] = value;
  AnalyticsCustom(eventName, parameters);
}

void HalvikApplicationAndroidImp::AnalyticsCustom(const std::string& eventName) {
  // A default json is null, not an empty object, so the receiving overload can tell "no
  // parameters" from "{}".
  AnalyticsCustom(eventName, nlohmann::json());
}

void HalvikApplicationAndroidImp::InitStelvarAdConfigWithGameAccountId(const std::string&, bool, int,
                                                                       Completed callback) {
  // channel() answers Channel::none in this class, so only a subclass that reports android_stelvar
  // gets past this line.
  if (channel() != Channel::android_stelvar) return;
  _onStelvarAdConfigDelayCallback = std::move(callback);
  // The delayed call is known by its name, and cancelling it first restarts the second: requests
  // at 0 s and 0.4 s lead to one call at 1.4 s, with the later callback.
  CancelDelayedCall("OnStelvarAdConfigDelayCallback");
  DelayCall("OnStelvarAdConfigDelayCallback", 1.0f, [this] { OnStelvarAdConfigDelayCallback(); });
}

void HalvikApplicationAndroidImp::OnStelvarAdConfigDelayCallback() {
  if (_onStelvarAdConfigDelayCallback) _onStelvarAdConfigDelayCallback();
}

std::map<std::string, std::string> HalvikApplicationAndroidImp::GetStelvarAdConfigWithPlacementID(const std::string&) {
  // The host would hand the placement's configuration as a JSON object; it hands nothing here.
  return {};
}

// A second request before the answer replaces the callback and keeps one subscription.
void HalvikApplicationAndroidImp::DealRealNameVerified(RealNameCompleted callback) {
  _lastRealNameVerifiedCallback = std::move(callback);
  onRealNameVerified.Add(this, &HalvikApplicationAndroidImp::OnRealNameVerified, true);
}

void HalvikApplicationAndroidImp::OnRealNameVerified(RealNameVerifiedResult result) {
  // Unsubscribed before the callback, so that a callback which starts another check keeps the
  // subscription it makes.
  onRealNameVerified.Remove(this, &HalvikApplicationAndroidImp::OnRealNameVerified);
  if (_lastRealNameVerifiedCallback) _lastRealNameVerifiedCallback(result);
}

bool HalvikApplicationAndroidImp::FacebookHasAuthorized() { throw std::logic_error("not implemented"); }
std::string HalvikApplicationAndroidImp::FacebookUserId() { throw std::logic_error("not implemented"); }
void HalvikApplicationAndroidImp::FacebookLogin(FacebookCompleted) { throw std::logic_error("not implemented"); }
void HalvikApplicationAndroidImp::FacebookLogout() { throw std::logic_error("not implemented"); }

}  // namespace halvik
