#pragma once
// The game's global service: the selected configuration row, the wallet, localised texts, steering
// sensitivity, the global time-scale tween, clock helpers, advertising placements and limits, rewards,
// guide flags, daily timers, trial state and the analytics event builders. Static members only; every
// persisted value is a plain key of the preference store. Main thread only.

#include <cstdint>
#include <functional>
#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/enum_names.h"
#include "engine/event.h"
#include "engine/math/math.h"
#include "engine/text/format.h"
#include "progression/ad_types.h"

namespace halvik {

class MainTemplate;
class WeaponTemplate;
class WeaponAttributeTemplate;
class MotorcycleTemplate;
class MotorcycleAttributeTemplate;
class ShopData;

}  // namespace halvik

namespace engine {
class Node;
}

namespace halvik {

class GameManager {
 public:
  // Advertising placements and the tracking of their impressions (progression/ad_types.h).
  using eAdsTag = halvik::eAdsTag;
  static constexpr int kAdsTagCount = halvik::kAdsTagCount;
  using eTrack_ad_position_type = halvik::eTrack_ad_position_type;
  using eTrackAdBehavior = halvik::eTrackAdBehavior;
  enum class eTrackGuideType {
    trialstick = 1, getstick = 2, buystick = 3, usestick = 4, upgradestick = 5, clickchallenge = 6,
    clicknewyear = 7, clickchallengeboss = 8, clickgrade = 9,
  };
  enum class eTrackClickButtonType {
    signin = 1, task = 2, weapon = 3, motor = 4, rate_unlike = 5, rate_like = 6, redeemcode = 7, ceremony = 8,
    challenge = 9, challengenow = 10, newyear = 11, challenge_boss = 12, challengenow_ads = 13,
  };
  enum class eTrackActivityType { signin = 1, task = 2 };
  enum class EndPlayType { incomplete = 0, success = 1, fail = 2 };

  // Limits of one placement, from the remote parameters with built-in defaults.
  class AdsControlInformation {
   public:
    AdsControlInformation() = default;
    explicit AdsControlInformation(eAdsTag tag);
    bool open = true;
    int maxTimes = 99999;
    int cdSeconds = 60;
    int openLevel = 5;
    std::string name;
    // The store key of today's counter: name followed by today's day number.
    std::string days() const;
    int dayRemainTimes() const;
    void SetDayRemainTimes(int value);
  };

  // A parameter value handed to Track: integers, booleans and texts (enumerations pass their names).
  using TrackValue = engine::FormatArg;
  using TrackParams = std::vector<std::pair<std::string, std::string>>;
  // Where built events go; none is connected in the game (tests record them).
  static inline std::function<void(const std::string& name, const TrackParams& params)> trackSink;

  // State, in the order the game declares it.
  static inline std::int64_t firstLaunchTicks = 0;
  static inline std::map<eAdsTag, AdsControlInformation> AdsCIs;
  static inline eAdsTag sLastPlayAdsTag = eAdsTag::none;
  static inline float sLastInterstitialAdTime = 0;
  static inline std::function<void(bool)> callbackAction;
  static inline std::function<void()> adsCloseCallbackAction;
  static inline float sLastNativeAdTime = 0;
  static inline engine::Event<int> onCoinChanged;
  static inline engine::Event<int> onGemChanged;
  static inline engine::Event<int> onFlagChanged;
  static inline engine::Event<> onAdsRemoved;
  static inline const MainTemplate* config = nullptr;
  static inline engine::Event<> sensitivityChanged;
  static inline engine::Event<> onSignin;
  static inline int sSigninTimes = 0;
  static inline std::int64_t sNextSigninTime = 0;
  static inline engine::Event<> realNameVerifiedStateChanged;
  static inline bool sNeedRealNameVerified = false;
  static inline std::string dailyShareKey = "DailyShare";
  static inline std::string appTagMainKey = "1001";
  static inline int appTagRegLv = -1;
  static float nothanksDelay();
  static inline int splashPageGetCoinCount = 0;
  static inline bool isAccMode = false;
  static inline ShopData* nowTrailWeaponData = nullptr;
  static inline ShopData* nowTrailMotorData = nullptr;
  static inline int canTrialWeaponLevels = 0;
  static inline int canTrialMotorLevels = 0;
  static inline int weaponTrialUsedLevels = 0;
  static inline int motorTrialUsedLevels = 0;

  // Start-up.
  static void Init();
  static float NothanksDelay() { return nothanksDelay(); }
  // Back to the state before Init (tests): statics, listeners and the lazy managers.
  static void ResetForTests();

  // Clock helpers on the local clock.
  static int nowDay();
  static std::int64_t nowTime();
  static std::int64_t nextDay00Time();
  static bool isPlayIn24hours();

  // Wallet; every read goes to the store.
  static int coin();
  static int gem();
  static int flag();
  static void AddCoin(int count, const std::string& type);
  static void AddGem(int count, const std::string& type);
  static void AddFlag(int count, const std::string& type);
  static void ReduceCoin(int count, const std::string& type);
  static void ReduceGem(int count, const std::string& type);
  static void ReduceFlag(int count, const std::string& type);

  // Texts.
  static std::string GetText(const std::string& key);
  // Every text below `root` (inactive ones too) whose node is named by a string key ("@...") gets its text.
  static void LocaliseTexts(engine::Node& root);
  template <class... Args>
  static std::string GetText(const std::string& key, const Args&... objs) {
    const std::array<engine::FormatArg, sizeof...(Args)> list{engine::FormatArg(objs)...};
    return FormatText(key, RawText(key), list);
  }
  template <class... Args>
  static std::string GetTextWithAppendText(const std::string& key, const std::string& appendText,
                                           const Args&... objs) {
    const std::array<engine::FormatArg, sizeof...(Args)> list{engine::FormatArg(objs)...};
    return FormatText(key, RawText(key) + appendText, list);
  }
  static std::string GetRank(int rank);
  static std::string GetTimeLimitDescription();
  static std::string KM(int target);

  // Steering sensitivity.
  static float sensitivityFactor();
  static void SetSensitivityFactor(float value);
  static float sensitivityValue();

  // Global time scale.
  static void SetTimeScale(float timeScale, float duration, float delay);
  static void KillTimeScale();

  static int GetAttributeIndex(const WeaponTemplate& target, const WeaponAttributeTemplate& attribute);
  static int GetAttributeIndex(const MotorcycleTemplate& target, const MotorcycleAttributeTemplate& attribute);

  // Advertising.
  static void InitAdsControlInformation();
  static eTrack_ad_position_type AdsTag2AdType(eAdsTag tag);
  static void PlayInterstitialAd(eAdsTag adsTag, std::function<void()> callback);
  static void ResetInterstitialAdTime();
  static void PlayRewardsVideoAds(eAdsTag adsTag, std::function<void(bool)> callback,
                                  std::function<void()> adsCloseCallback = nullptr);
  static bool CanPlayRewardsVideoAds(eAdsTag adsTag);
  static int playRewardsVideoTimes();
  static void SetPlayRewardsVideoTimes(int value);
  static void ShowBanner();
  static void ShowNativeAd(engine::Node* window);
  static void HideNativeAd();
  static void OnADWasClicked();
  static bool hasRemoveAds();
  static bool needIap();
  static std::string noadsIapProductId();
  static void RemoveAds(std::function<void(bool)> callback);
  static void Restore(std::function<void()> callback);

  // Race coins and small rewards.
  static int GetDefeatPlayerRewards(int defeatPlayerCount, float coinMul);
  static int GetDefeatVehicleRewards(int defeatVehicleCount, float coinMul);
  static int GetRankRewards(int rank);
  static int GetRewards(int defeatPlayerCount, int defeatVehicleCount, int rank, float coinMul);
  static int getfreeGemRewardCount();
  static int signinGetfreeMultiple();
  static int gameRewardGetfreeMultiple();
  static int getfreeGemRewardMultiple();
  static int getfreeFlagRewardCount();
  static int timeLimitedGemGiftGetCount();
  static void SetTimeLimitedGemGiftGetCount(int value);
  static int timeLimitedGiftGemCount();
  static void AddSplashPageCoin(int count) { splashPageGetCoinCount += count; }

  // Guide flags: true while the step is still to be shown.
  static bool guideFirstTrial();
  static void SetGuideFirstTrial(bool value);
  static bool guideFirstTrialGet();
  static void SetGuideFirstTrialGet(bool value);
  static bool guideFirstBuy();
  static void SetGuideFirstBuy(bool value);
  static bool guideFirstUse();
  static void SetGuideFirstUse(bool value);
  static bool guideFirstUpgrade();
  static void SetGuideFirstUpgrade(bool value);
  static bool guideFirstUpgradeToMax();
  static void SetGuideFirstUpgradeToMax(bool value);
  static bool guideFirstClickChallenge();
  static void SetGuideFirstClickChallenge(bool value);
  static bool guideFirstClickNewyearBeast();
  static void SetGuideFirstClickNewyearBeast(bool value);
  static bool guideFirstClickChallengeBoss();
  static void SetGuideFirstClickChallengeBoss(bool value);
  static bool guideFirstClickGrade();
  static void SetGuideFirstClickGrade(bool value);

  // Sign-in.
  static int signinTimes() { return sSigninTimes; }
  static void SetSigninTimes(int value);
  static std::int64_t signinRemainingTimes();
  static bool canSignin() { return signinRemainingTimes() == 0; }

  // Star-war charges.
  static int newyearLotteryTimes();
  static void SetNewyearLotteryTimes(int value);
  static int newyearBeastCurrentLevelfailedTimes();
  static void SetNewyearBeastCurrentLevelfailedTimes(int value);
  static std::int64_t newyearChallengeTime();
  static std::int64_t newyearRemainChallengeTimes();
  static std::int64_t newyearRecoverCountdown();
  static bool isFullChallengeTimes();
  static void UseChallenge();
  static void ClearChallengeTime();

  // Rating prompt.
  static bool ratingsGuide();
  static int RateInGameTimes();
  static void SetRateInGameTimes(int value);
  static int LastRateInGameDay();
  static void SetLastRateInGameDay(int value);
  static void RateInGame(std::function<void()> callback);

  // Other flags.
  static bool todayShared();
  static void SetTodayShared(bool value);
  static bool needRevenge();
  static void SetNeedRevenge(bool value);
  static bool needRealNameVerified() { return sNeedRealNameVerified; }
  static void SetNeedRealNameVerified(bool value);
  static bool isInNationalDay() { return true; }
  static bool hasNationalDayActivity() { return true; }
  static std::int64_t remainingNationalDayTime() { return 999999999; }
  static std::string nationalDayCountdownString();

  // Trial items.
  static bool GetCanTrailOnce(const ShopData& data);
  static void SetCanTrailOnce(ShopData& data);
  static void ClearTrialData(bool isMotor, bool isWeapon);

  // Effects.
  static engine::Node& PlayEffect(const std::string& name, engine::Node* parent);
  // Every particle system below `node` (itself included) that simulates in world space switches to custom
  // space relative to `customSimulationSpace`; the others are left alone.
  static void TranslateEffectSimulationWorldToCustom(engine::Node& node, engine::Node& customSimulationSpace);
  // Loads the effect at `path`, places it at `begin` and lets its particles fly to `end`; gone after 2 s.
  static void PlayFlyEffect(const std::string& path, engine::Vector3 begin, engine::Node& end);
  // Instantiates the preloaded effect "Effect/ITO/" + name under `parent`; destroyed after `delayDestroy`
  // seconds when positive. Null when the effect was not preloaded.
  static engine::Node* PlayITOEffect(const std::string& name, engine::Node* parent, float delayDestroy);
  // Loads the flash effect and emits it from the mesh of `parent`.
  static void PlayFlash(engine::Node& parent);
  // Gives `parent` its own canvas sorted above the rest and puts the guide finger under it.
  static engine::Node& ShowFingerHint(engine::Node& parent);
  // Currency particles fly to the matching icon of the currency bar; nothing happens without a bar.
  static void FlyCoinFrom(engine::Node& begin);
  static void FlyCoinFrom(engine::Vector3 begin);
  static void FlyGemFrom(engine::Node& begin);
  static void FlyFlagFrom(engine::Node& begin);

  // Analytics.
  static void Track(const std::string& eventName, const std::vector<std::pair<std::string, TrackValue>>& parameters,
                    const std::string& eventToken = "");
  static void Track(const std::string& eventName, const std::string& key, const TrackValue& value);
  static void Track(const std::string& eventName);
  static void TrackWithEventToken(const std::string& eventName, const std::string& eventDesc);
  static void TrackGetCoins(const std::string& coin_type, const std::string& method, int coin_num, int coin_left);
  static void TrackCostCoins(const std::string& coin_type, const std::string& method, int coin_num, int coin_left);
  static void TrackGuide(eTrackGuideType step);
  static void TrackClickButton(eTrackClickButtonType type);
  static void TrackActivity(eTrackActivityType type, const std::string& reward_name, int reward_num,
                            const std::string& ext);
  static void TrackGetEqu(std::string_view type, const std::string& key, int quality, const std::string& method);
  static void TrackAd(eTrackAdBehavior behavior, eAdsTag adsTag, const std::string& result);
  static std::string AdType2Description(eTrack_ad_position_type type);
  static void TrackEndPlay(EndPlayType endPlayType, float duration, int kill_num, float percentage, int rank,
                           const std::string& deathType, int continueTimes, const std::string& behavior,
                           int leveldiamond, int multipleCoin, int levelEndCoin);
  static void TrackEndPlay_Incomplete(float duration, int kill_num, float percentage, int rank, int continueTimes);
  static void TrackChallengeEndPlay(bool success, float duration, int kill_num, float percentage, int rank,
                                    const std::string& deathType, int continueTimes, const std::string& behavior);
  static void TrackNewyearEndPlay(bool success, float duration, float percentage, int continueTimes,
                                  const std::string& behavior);
  // The two advertising slot ids of the build.
  static inline std::string interstitialSlotId = "900000001";
  static inline std::string rewardedSlotId = "900000002";

 private:
  static std::string RawText(const std::string& key);
  static std::string FormatText(const std::string& key, const std::string& composite,
                                std::span<const engine::FormatArg> args);
  static void RewardVideoWatchOver(bool isOver);
  static void AdsClose();
 public:
  // The video events' entry points (the listener object forwards here).
  static void RewardVideoWatchOverForListener(bool isOver) { RewardVideoWatchOver(isOver); }
  static void AdsCloseForListener() { AdsClose(); }

 private:
  static void ChangeBalance(const char* storeKey, int defaultValue, int delta, engine::Event<int>& changed,
                            const char* coinType, const std::string& type, bool gained);
  static bool GuideFlag(const char* key);
  static void SetGuideFlag(const char* key, bool value, eTrackGuideType step);
  static void SetNewyearChallengeTime(std::int64_t value);
};

template <>
struct EnumMembers<GameManager::eAdsTag> {
  static constexpr std::array<EnumMember, 38> list{{
      {"none", 0}, {"banner_game", 1}, {"native_end", 2}, {"inter_end", 3}, {"inter_challenge_end", 4},
      {"inter_newyear_end", 5}, {"reward_game_continue", 6}, {"reward_game_result_getfree", 7},
      {"reward_shop_motor", 8}, {"reward_shop_weapon", 9}, {"reward_trial_motor", 10},
      {"reward_trial_weapon", 11}, {"reward_gem_getfree", 12}, {"reward_signin_getfree", 13},
      {"reward_complete_task", 14}, {"reward_refresh_task", 15}, {"reward_game_bonus_result_getfree", 16},
      {"reward_shop_weapon_upgrade", 17}, {"reward_home_weapon_upgrade", 18}, {"reward_shop_motor_upgrade", 19},
      {"reward_home_motor_upgrade", 20}, {"reward_change_motor", 21}, {"reward_change_weapon", 22},
      {"reward_shield", 23}, {"reward_challenge_continue", 24}, {"reward_game_result_lottery_addtimes", 25},
      {"reward_game_result_lottery_playagain", 26}, {"reward_newyear_challenge", 27},
      {"reward_newyear_continue", 28}, {"reward_shop_motor_unlock", 29}, {"reward_shop_weapon_unlock", 30},
      {"reward_challenge_play", 31}, {"reward_flag_getfree", 32}, {"reward_time_limited_gift", 33},
      {"reward_level_accelerate", 34}, {"reward_trial_motor_weapon", 35}, {"reward_daily_gift", 36},
      {"reward_new_gift", 37},
  }};
};
template <>
struct EnumMembers<GameManager::eTrackAdBehavior> {
  static constexpr std::array<EnumMember, 5> list{{
      {"gt_ad_button_show", 0}, {"gt_ad_button_click", 1}, {"gt_ad_click", 2}, {"gt_ad_show", 3}, {"gt_ad_show_end", 4},
  }};
};
template <>
struct EnumMembers<GameManager::eTrackGuideType> {
  static constexpr std::array<EnumMember, 9> list{{
      {"trialstick", 1}, {"getstick", 2}, {"buystick", 3}, {"usestick", 4}, {"upgradestick", 5},
      {"clickchallenge", 6}, {"clicknewyear", 7}, {"clickchallengeboss", 8}, {"clickgrade", 9},
  }};
};
template <>
struct EnumMembers<GameManager::eTrackClickButtonType> {
  static constexpr std::array<EnumMember, 13> list{{
      {"signin", 1}, {"task", 2}, {"weapon", 3}, {"motor", 4}, {"rate_unlike", 5}, {"rate_like", 6},
      {"redeemcode", 7}, {"ceremony", 8}, {"challenge", 9}, {"challengenow", 10}, {"newyear", 11},
      {"challenge_boss", 12}, {"challengenow_ads", 13},
  }};
};
template <>
struct EnumMembers<GameManager::EndPlayType> {
  static constexpr std::array<EnumMember, 3> list{{{"incomplete", 0}, {"success", 1}, {"fail", 2}}};
};
template <>
struct EnumMembers<GameManager::eTrackActivityType> {
  static constexpr std::array<EnumMember, 2> list{{{"signin", 1}, {"task", 2}}};
};

}  // namespace halvik
