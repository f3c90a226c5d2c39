/*
 * Decides whether an ad may run, asks HalvikApplication or SDKController to show it, and brings
 * the outcome back to the caller. InitAdsControlInformation has to run first, because the
 * interstitial, banner and native paths refuse a tag that has no record in AdsCIs. Those three
 * paths pay one from the tag's daily count before they show anything. A rewarded video works in
 * two stages: PlayRewardsVideoAds stores two callbacks in shared fields, and RewardVideoWatchOver
 * and AdsClose run them later. Purchase and restore both end by disabling ads and invoking
 * onAdsRemoved.
 */
#include <algorithm>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "platform/ab_test_manager.h"
#include "platform/event_controller.h"
#include "platform/halvik_application.h"
#include "platform/iap_product.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/theme_manager.h"

namespace halvik {

namespace {

// The listener object of the two video events, so a second request cannot add them twice.
struct VideoListener {
  void Watched(bool isOver);
  void Closed();
};
VideoListener videoListener;

// Both ad cool-downs are measured on this one clock, so a stored time can be subtracted from the
// current one directly.
float UnscaledNow() { return static_cast<float>(engine::Time::unscaledTime()); }

// Without a volume hook this does nothing. The video code passes 0 before a video and 1 when its
// events arrive.
void SetVolume(float volume) {
  if (HalvikApplication::setMasterAudioVolume) HalvikApplication::setMasterAudioVolume(volume);
}

}  // namespace

// Builds the settings of one tag. The name joins the test group and the tag name with an
// underscore, and the remote keys add a suffix such as "_cdSeconds", so two groups can be tuned
// apart. Each remote read passes the member's present value as its default, so a key that is not
// set remotely leaves the built-in setting, as does a null application.
GameManager::AdsControlInformation::AdsControlInformation(eAdsTag tag) {
  name = ABTestManager::abtValue() + "_" + std::string(EnumName(tag));
  if (HalvikApplication* app = ProgressionServices::application) {
    open = app->GetRemoteBool(name + "_open", open);
    maxTimes = app->GetRemoteInt(name + "_maxTimes", maxTimes);
    cdSeconds = app->GetRemoteInt(name + "_cdSeconds", cdSeconds);
    openLevel = app->GetRemoteInt(name + "_openLevel", openLevel);
  }
  SetDayRemainTimes(maxTimes);
}

// The day number is part of the key. A new day therefore reads a key with nothing stored, and
// dayRemainTimes falls back to maxTimes without a reset step.
std::string GameManager::AdsControlInformation::days() const { return name + std::to_string(nowDay()); }

int GameManager::AdsControlInformation::dayRemainTimes() const { return SDKControllerBase::GetInt(days(), maxTimes); }

// Saves at once, so a count that has been paid is not lost if the game is closed during the ad.
void GameManager::AdsControlInformation::SetDayRemainTimes(int value) {
  SDKControllerBase::SetInt(days(), value);
  engine::Prefs::Save();
}

// The map is cleared first because emplace keeps an entry that already exists; without it a second
// call would not pick up new remote values. The loop casts 0 to kAdsTagCount - 1, so the tags must
// be numbered without gaps.
void GameManager::InitAdsControlInformation() {
  AdsCIs.clear();
  for (int i = 0; i < kAdsTagCount; ++i) {
    auto tag = static_cast<eAdsTag>(i);
    AdsCIs.emplace(tag, AdsControlInformation(tag));
  }
}

// Groups the tags by what the player gets from the ad. A tag that is not listed falls to lottery,
// so a new tag needs its own case here to be reported as something else.
GameManager::eTrack_ad_position_type GameManager::AdsTag2AdType(eAdsTag tag) {
  using T = eTrack_ad_position_type;
  switch (tag) {
    case eAdsTag::inter_end:
    case eAdsTag::inter_challenge_end:
    case eAdsTag::inter_newyear_end: return T::unlockLevel;
    case eAdsTag::reward_game_continue:
    case eAdsTag::reward_challenge_continue:
    case eAdsTag::reward_game_result_lottery_playagain:
    case eAdsTag::reward_newyear_continue: return T::revive;
    case eAdsTag::reward_game_result_getfree:
    case eAdsTag::reward_signin_getfree:
    case eAdsTag::reward_game_bonus_result_getfree: return T::multipleRewards;
    case eAdsTag::reward_shop_motor:
    case eAdsTag::reward_shop_weapon:
    case eAdsTag::reward_trial_motor:
    case eAdsTag::reward_trial_weapon:
    case eAdsTag::reward_change_motor:
    case eAdsTag::reward_change_weapon:
    case eAdsTag::reward_shield: return T::unlockItem;
    case eAdsTag::reward_gem_getfree: return T::getPower;
    case eAdsTag::reward_complete_task:
    case eAdsTag::reward_refresh_task: return T::skip;
    case eAdsTag::reward_shop_weapon_upgrade:
    case eAdsTag::reward_home_weapon_upgrade:
    case eAdsTag::reward_shop_motor_upgrade:
    case eAdsTag::reward_home_motor_upgrade: return T::upgrade;
    default: return T::lottery;
  }
}

// The callback means "go on", not "an ad was shown": it runs after the ad, or at once when the ad
// is refused, so game flow may depend on it. Callers that need the difference get it from nowhere
// but the tracking events.
void GameManager::PlayInterstitialAd(eAdsTag adsTag, std::function<void()> callback) {
  HalvikApplication* app = ProgressionServices::application;
  auto record = AdsCIs.find(adsTag);
  bool pass = app && app->IsInterstitialAdAvailable() && record != AdsCIs.end();
  if (pass) {
    AdsControlInformation& info = record->second;
    // The cool-down is strict: with cdSeconds 30 and the last ad at 100, a request at 130 is
    // refused and one just after it passes. The level condition counts plays, so openLevel 3 needs
    // at least 3 of them.
    pass = info.open && info.dayRemainTimes() >= 1 &&
           UnscaledNow() - sLastInterstitialAdTime > static_cast<float>(info.cdSeconds) &&
           ThemeManager::Instance().playTimes() >= info.openLevel;
    if (pass) {
      // Paid before the ad is shown, so a show that is cut short still uses up one of the day's
      // times.
      info.SetDayRemainTimes(info.dayRemainTimes() - 1);
      sLastPlayAdsTag = adsTag;
      app->SetKeyValue2NativeCode("rit_scene_describe", std::to_string(static_cast<int>(AdsTag2AdType(adsTag))));
      TrackAd(eTrackAdBehavior::gt_ad_show, adsTag, "");
      // Runs after this method may have returned, so the tag and the callback are captured by
      // value. The cool-down starts here, at the end of the ad, and its length does not count
      // towards the wait.
      app->ShowInterstitialAd([adsTag, callback] {
        ResetInterstitialAdTime();
        TrackAd(eTrackAdBehavior::gt_ad_show_end, adsTag, "success");
        if (callback) callback();
      });
      return;
    }
  }
  // A refusal of whatever kind ends here and is reported as a failed end, with no gt_ad_show event
  // before it.
  TrackAd(eTrackAdBehavior::gt_ad_show_end, adsTag, "failed");
  if (callback) callback();
}

// Also called when a rewarded video was watched to the end, so an interstitial does not follow
// closely on a video.
void GameManager::ResetInterstitialAdTime() { sLastInterstitialAdTime = UnscaledNow(); }

// Starts a rewarded video. The click is tracked before the availability check, so clicks that find
// no video are counted too. In that case the player sees a toast, callback gets false and
// adsCloseCallback is not run.
void GameManager::PlayRewardsVideoAds(eAdsTag adsTag, std::function<void(bool)> callback,
                                      std::function<void()> adsCloseCallback) {
  TrackAd(eTrackAdBehavior::gt_ad_button_click, adsTag, "");
  HalvikApplication* app = ProgressionServices::application;
  if (!app || !app->IsIncentivizedAdAvailable()) {
    if (ProgressionServices::showToast) ProgressionServices::showToast(GetText("@15002"), 500, 32, 2);
    if (callback) callback(false);
    return;
  }
  SetVolume(0);
  // Listeners and callbacks are in place before CreateRewardAd, so an event raised during that
  // call still finds them.
  EventController::adsVideoCloseEvent.Add(&videoListener, &VideoListener::Closed, true);
  EventController::rewardVideoWatchOverEvent.Add(&videoListener, &VideoListener::Watched, true);
  // There is one slot for each callback, so one video at a time can be pending; a new request
  // replaces what is stored.
  callbackAction = std::move(callback);
  adsCloseCallbackAction = std::move(adsCloseCallback);
  SDKControllerBase::TrackAd(adsTag);
  SDKController::CreateRewardAd();
}

void VideoListener::Watched(bool isOver) { GameManager::RewardVideoWatchOverForListener(isOver); }
void VideoListener::Closed() { GameManager::AdsCloseForListener(); }

// Handles the end of watching. isOver true restarts the interstitial cool-down and adds one to the
// saved video count; false shows the toast instead. The callback receives isOver in both cases.
void GameManager::RewardVideoWatchOver(bool isOver) {
  // Taken out of the field before it is called, so a repeated event finds the slot empty and
  // cannot grant a reward twice.
  std::function<void(bool)> callback = std::move(callbackAction);
  callbackAction = nullptr;
  if (isOver) {
    ResetInterstitialAdTime();
    SetPlayRewardsVideoTimes(playRewardsVideoTimes() + 1);
  } else if (ProgressionServices::showToast) {
    ProgressionServices::showToast(GetText("@15002"), 500, 32, 2);
  }
  if (callback) callback(isOver);
  SetVolume(1);
  EventController::rewardVideoWatchOverEvent.RemoveAll();
}

// Handles the closing of the video apart from its result, through its own callback slot and event,
// so it does not depend on whether RewardVideoWatchOver ran before it.
void GameManager::AdsClose() {
  std::function<void()> callback = std::move(adsCloseCallbackAction);
  adsCloseCallbackAction = nullptr;
  if (callback) callback();
  SetVolume(1);
  EventController::adsVideoCloseEvent.RemoveAll();
}

// Lets a button be hidden or greyed before the click. It asks for the switch and the daily count,
// which PlayRewardsVideoAds itself does not test, so callers should ask here first.
bool GameManager::CanPlayRewardsVideoAds(eAdsTag adsTag) {
  HalvikApplication* app = ProgressionServices::application;
  auto record = AdsCIs.find(adsTag);
  return app && app->IsIncentivizedAdAvailable() && record != AdsCIs.end() && record->second.open &&
         record->second.dayRemainTimes() > 0;
}

int GameManager::playRewardsVideoTimes() { return SDKControllerBase::GetInt("playRewardsVideoTimes", 0); }

void GameManager::SetPlayRewardsVideoTimes(int value) {
  SDKControllerBase::SetInt("playRewardsVideoTimes", value);
  engine::Prefs::Save();
}

// Hides the current banner before the checks, so a banner that is switched off or has used up its
// day also disappears. Each successful show costs one of the day's times.
void GameManager::ShowBanner() {
  HalvikApplication* app = ProgressionServices::application;
  if (!app) return;
  app->HideBanner();
  auto record = AdsCIs.find(eAdsTag::banner_game);
  if (record == AdsCIs.end()) return;
  if (record->second.open && record->second.dayRemainTimes() > 0) {
    record->second.SetDayRemainTimes(record->second.dayRemainTimes() - 1);
    app->ShowBanner(false);
  }
}

// Shows the native ad under a result window and moves the window's content to make room. The
// checks come before the count is paid, so a refused call changes neither the count nor the
// layout.
void GameManager::ShowNativeAd(engine::Node* window) {
  HalvikApplication* app = ProgressionServices::application;
  if (!app || !app->IsNativeAdReady()) return;
  auto record = AdsCIs.find(eAdsTag::native_end);
  if (record == AdsCIs.end()) return;
  AdsControlInformation& info = record->second;
  if (ThemeManager::Instance().playTimes() < info.openLevel || !info.open || info.dayRemainTimes() < 1) return;
  // The wait runs from the last HideNativeAd, not from the last show.
  if (UnscaledNow() - sLastNativeAdTime <= static_cast<float>(info.cdSeconds)) return;
  info.SetDayRemainTimes(info.dayRemainTimes() - 1);
  engine::ui::Canvas* canvas = halvik::HalvikUtils::RootCanvas();
  // The height of 270 is in canvas units and is turned into screen units here: a scale factor of
  // 1.5 gives 405. Without a root canvas the factor is 1.
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  app->ShowNativeAd(static_cast<int>(scale * 270));
  app->HideBanner();
  if (!window) return;
  engine::Vector3 up = window->localPosition();
  // The window goes up by 200 while the named buttons go down by 600 inside it. For an unscaled
  // window with the buttons as direct children, they end 400 lower than before.
  window->SetLocalPosition(engine::Vector3(up.x, up.y + 200, up.z));
  for (const char* name : {"confirm", "getfree", "nothanks"}) {
    if (engine::Node* child = halvik::HalvikUtils::FindNodeByName(window, name)) {
      engine::Vector3 p = child->localPosition();
      child->SetLocalPosition(engine::Vector3(p.x, p.y - 600, p.z));
    }
  }
}

// Starts the native cool-down and then asks for the banner that ShowNativeAd had hidden, which
// takes one from the banner's daily count.
void GameManager::HideNativeAd() {
  sLastNativeAdTime = UnscaledNow();
  if (HalvikApplication* app = ProgressionServices::application) app->HideNativeAd();
  ShowBanner();
}

void GameManager::OnADWasClicked() { TrackAd(eTrackAdBehavior::gt_ad_click, sLastPlayAdsTag, ""); }

bool GameManager::hasRemoveAds() {
  HalvikApplication* app = ProgressionServices::application;
  return app && app->AdsDisable();
}

bool GameManager::needIap() {
  HalvikApplication* app = ProgressionServices::application;
  if (!app) return false;
  auto channel = app->channel();
  return channel == HalvikApplication::Channel::ios_appstore ||
         channel == HalvikApplication::Channel::android_googleplay ||
         channel == HalvikApplication::Channel::android_huawei;
}

// The first product in the list is taken as the no-ads product, so the order of that list matters.
// Gives an empty id without an application or a first product.
std::string GameManager::noadsIapProductId() {
  HalvikApplication* app = ProgressionServices::application;
  if (!app) return {};
  const auto& products = app->IapProdcuts();
  return products.empty() || !products.front() ? std::string() : products.front()->productId();
}

// Returns without running the callback when there is no application or ads are already disabled;
// otherwise the callback gets the result of the purchase.
void GameManager::RemoveAds(std::function<void(bool)> callback) {
  HalvikApplication* app = ProgressionServices::application;
  if (!app || app->AdsDisable()) return;
  // The store answers later, so the application pointer is read again inside. Ads are disabled
  // before onAdsRemoved, so its listeners run after the switch.
  app->IapBuy(noadsIapProductId(), [callback](bool ok, const std::string&, const std::string&) {
    if (ok) {
      if (HalvikApplication* current = ProgressionServices::application) current->DisableAds();
      onAdsRemoved.Invoke();
    }
    Track("gt_noAdsClick", "result", ok);
    if (callback) callback(ok);
  });
}

void GameManager::Restore(std::function<void()> callback) {
  HalvikApplication* app = ProgressionServices::application;
  if (!app) {
    if (callback) callback();
    return;
  }
  app->IapRestore([callback](const std::vector<std::string>* ids, const std::vector<std::string>*) {
    std::string noads = noadsIapProductId();
    // A null list means no result, and an unknown product id matches nothing. Ads are disabled
    // only when the no-ads product is among the restored ids, while tracking counts a restore of
    // other products as a success too.
    if (ids && !noads.empty() && std::find(ids->begin(), ids->end(), noads) != ids->end()) {
      if (HalvikApplication* current = ProgressionServices::application) current->DisableAds();
      onAdsRemoved.Invoke();
    }
    Track("gt_restoreClick", "result", ids != nullptr && !ids->empty());
    if (callback) callback();
  });
}

}  // namespace halvik
