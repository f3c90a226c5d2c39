/*
 * Computes rewards and keeps the player's progress flags, counters and timers in saved values.
 * Small getters read a key through SDKControllerBase with a default, and their setters mostly go
 * through SaveInt, which also saves the preferences. The star-war charges are not stored as a
 * number: one saved time is kept, and the charges, the countdown and the full check are worked out
 * from it and the current time. Trials differ in that the item now on trial is held as a pointer
 * in memory, while the fact that it was tried is saved.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "platform/halvik_application.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_data.h"
#include "progression/theme_manager.h"

namespace halvik {

namespace {

int RemoteInt(const char* key, int defaultValue) {
  HalvikApplication* app = ProgressionServices::application;
  return app ? app->GetRemoteInt(key, defaultValue) : defaultValue;
}

// Without a loaded config the defeat rewards become 0, while the rank reward is still paid.
int DefeatReward() {
  const MainTemplate* config = GameManager::config;
  return config && config->constant ? config->constant->DefeatPlayerCoinReward : 0;
}

void SaveInt(const std::string& key, int value) {
  SDKControllerBase::SetInt(key, value);
  engine::Prefs::Save();
}

}  // namespace

// coinMul is a bonus on top of the base, so 0 pays the base once. With 3 players, a reward of 10
// and coinMul 0.5 the result is 1.5 * 30 = 45; fractions are rounded up.
int GameManager::GetDefeatPlayerRewards(int defeatPlayerCount, float coinMul) {
  float base = static_cast<float>(defeatPlayerCount * DefeatReward());
  return static_cast<int>(std::ceil((coinMul + 1.0f) * base));
}

int GameManager::GetDefeatVehicleRewards(int defeatVehicleCount, float coinMul) {
  float base = static_cast<float>(defeatVehicleCount * DefeatReward()) * 0.75f;
  return static_cast<int>(std::ceil((coinMul + 1.0f) * base));
}

// The rank counts from 0: first place gets 100, rank 3 gets 85, and from rank 20 on the result
// stays at 0.
int GameManager::GetRankRewards(int rank) { return std::max(0, 100 - 5 * rank); }

// coinMul does not touch the rank part. The two examples above with rank 2 give 45 + 34 + 90 =
// 169.
int GameManager::GetRewards(int defeatPlayerCount, int defeatVehicleCount, int rank, float coinMul) {
  return GetDefeatPlayerRewards(defeatPlayerCount, coinMul) + GetDefeatVehicleRewards(defeatVehicleCount, coinMul) +
         GetRankRewards(rank);
}

int GameManager::getfreeGemRewardCount() { return RemoteInt("getfreeGemRewardCount", 50); }
int GameManager::signinGetfreeMultiple() { return RemoteInt("signinGetfreeMultiple", 3); }
int GameManager::gameRewardGetfreeMultiple() { return RemoteInt("gameRewardGetfreeMultiple", 4); }
int GameManager::getfreeGemRewardMultiple() { return RemoteInt("getfreeGemRewardMultiple", 2); }
// Drawn anew on each call, so a caller must keep the number if it shows it first and grants it
// later.
int GameManager::getfreeFlagRewardCount() { return engine::Random::Range(1, 4); }

int GameManager::timeLimitedGemGiftGetCount() { return SDKControllerBase::GetInt("timeLimitedGemGiftGetCount", 0); }
void GameManager::SetTimeLimitedGemGiftGetCount(int value) { SaveInt("timeLimitedGemGiftGetCount", value); }
// Grows with the square root of the gifts taken: 100 for the first, 141 for the second, 200 for
// the fourth.
int GameManager::timeLimitedGiftGemCount() {
  return static_cast<int>(std::sqrt(static_cast<float>((timeLimitedGemGiftGetCount() + 1) * 10000)));
}

// The saved value is inverted: 0 or a missing key means the guide is still to be shown, so a new
// player gets true without setup.
bool GameManager::GuideFlag(const char* key) { return SDKControllerBase::GetInt(key, 0) == 0; }

// The step is tracked on each call, whichever value is set.
void GameManager::SetGuideFlag(const char* key, bool value, eTrackGuideType step) {
  SaveInt(key, value ? 0 : 1);
  TrackGuide(step);
}

// The getter's name also becomes the saved key. Renaming a flag therefore makes players who
// finished that guide see it again.
#define HALVIK_GUIDE_FLAG(Name, Setter, Step)                                    \
  bool GameManager::Name() { return GuideFlag(#Name); }                          \
  void GameManager::Setter(bool value) { SetGuideFlag(#Name, value, eTrackGuideType::Step); }
// guideFirstUpgrade and guideFirstUpgradeToMax report the same step but are saved under separate
// keys.
HALVIK_GUIDE_FLAG(guideFirstTrial, SetGuideFirstTrial, trialstick)
HALVIK_GUIDE_FLAG(guideFirstTrialGet, SetGuideFirstTrialGet, getstick)
HALVIK_GUIDE_FLAG(guideFirstBuy, SetGuideFirstBuy, buystick)
HALVIK_GUIDE_FLAG(guideFirstUse, SetGuideFirstUse, usestick)
HALVIK_GUIDE_FLAG(guideFirstUpgrade, SetGuideFirstUpgrade, upgradestick)
HALVIK_GUIDE_FLAG(guideFirstUpgradeToMax, SetGuideFirstUpgradeToMax, upgradestick)
HALVIK_GUIDE_FLAG(guideFirstClickChallenge, SetGuideFirstClickChallenge, clickchallenge)
HALVIK_GUIDE_FLAG(guideFirstClickNewyearBeast, SetGuideFirstClickNewyearBeast, clicknewyear)
HALVIK_GUIDE_FLAG(guideFirstClickChallengeBoss, SetGuideFirstClickChallengeBoss, clickchallengeboss)
HALVIK_GUIDE_FLAG(guideFirstClickGrade, SetGuideFirstClickGrade, clickgrade)
#undef HALVIK_GUIDE_FLAG

void GameManager::SetSigninTimes(int value) {
  sSigninTimes = value;
  sNextSigninTime = nextDay00Time();
  // Both fields are set before this, so listeners already see the new count and the next sign-in
  // time.
  onSignin.Invoke();
  SDKControllerBase::SetString("__next_signin_time__", std::to_string(sNextSigninTime));
  static constexpr TrackData::TrackType kDays[] = {
      TrackData::TrackType::firstDaySignInCount,  TrackData::TrackType::secondDaySignInCount,
      TrackData::TrackType::thirdDaySignInCount,  TrackData::TrackType::fourthDaySignInCount,
      TrackData::TrackType::fifthDaySignInCount,  TrackData::TrackType::sixthDaySignInCount,
      TrackData::TrackType::seventhDaySignInCount,
  };
  // Day 1 uses index 0, hence value - 1. The range check guards the array; a value outside 1 to 7,
  // such as a reset to 0, is saved but not tracked.
  if (value >= 1 && value <= 7) SDKControllerBase::Track(kDays[value - 1]);
  // Comes last because SaveInt also saves the preferences, after the sign-in time was written
  // above.
  SaveInt("__signin__times__", value);
}

std::int64_t GameManager::signinRemainingTimes() { return std::max<std::int64_t>(0, sNextSigninTime - nowTime()); }

namespace {

const NewyearLotteryTemplate* Newyear() {
  const MainTemplate* config = GameManager::config;
  return config ? config->newyearLottery : nullptr;
}

// A cool-down of at least one second, so a faulty row cannot divide by zero.
std::int64_t Cooldown() {
  const NewyearLotteryTemplate* row = Newyear();
  int value = row ? row->challengeCooldown : 0;
  if (value <= 0) {
    engine::Log::Error("GameManager: the star-war challengeCooldown is not positive; using 1 second");
    return 1;
  }
  return value;
}

// A missing row or a negative maximum gives 0 charges.
std::int64_t MaxCharges() {
  const NewyearLotteryTemplate* row = Newyear();
  return row ? std::max(0, row->maxChallengeTimes) : 0;
}

}  // namespace

int GameManager::newyearLotteryTimes() { return SDKControllerBase::GetInt("newyear_lottery_times", 0); }
void GameManager::SetNewyearLotteryTimes(int value) { SaveInt("newyear_lottery_times", value); }

// The key holds the current lottery count, so each level has its own failure counter, and a new
// level starts at 0 without a reset. Write the failures before raising the count, or they go to
// the next level.
int GameManager::newyearBeastCurrentLevelfailedTimes() {
  return SDKControllerBase::GetInt("newyearBeastCurrentLevelfailedTimes_" + std::to_string(newyearLotteryTimes()), 0);
}
void GameManager::SetNewyearBeastCurrentLevelfailedTimes(int value) {
  SaveInt("newyearBeastCurrentLevelfailedTimes_" + std::to_string(newyearLotteryTimes()), value);
}

// The time from which charges build up. A stored time in the future is cut to now, which gives 0
// charges instead of a negative number. Text that does not parse counts as 0, like a missing key.
std::int64_t GameManager::newyearChallengeTime() {
  std::int64_t stored = 0;
  try {
    stored = std::stoll(SDKControllerBase::GetString("newyearChallengeTime", "0"));
  } catch (const std::exception&) {
    engine::Log::Error("GameManager: stored newyearChallengeTime does not parse");
  }
  return std::min(nowTime(), stored);
}

void GameManager::SetNewyearChallengeTime(std::int64_t value) {
  SDKControllerBase::SetString("newyearChallengeTime", std::to_string(value));
  engine::Prefs::Save();
}

// One charge per full cool-down since the stored time, up to the maximum. With a cool-down of 600
// and a stored time 1500 seconds ago there are 2 charges.
std::int64_t GameManager::newyearRemainChallengeTimes() {
  return std::min((nowTime() - newyearChallengeTime()) / Cooldown(), MaxCharges());
}

// Seconds until the next charge, from 1 to the cool-down; 0 means full. In the example above 1500
// % 600 is 300, so 300 seconds remain.
std::int64_t GameManager::newyearRecoverCountdown() {
  if (isFullChallengeTimes()) return 0;
  std::int64_t c = Cooldown();
  return c - ((nowTime() - newyearChallengeTime()) % c);
}

bool GameManager::isFullChallengeTimes() { return newyearRemainChallengeTimes() == MaxCharges(); }

// Spends a charge by moving the stored time forward. It does not check that one is left, so the
// caller must.
void GameManager::UseChallenge() {
  std::int64_t c = Cooldown();
  // When full, the stored time may lie far back, and adding one cool-down could leave the charges
  // full. It is set so that exactly one is missing: with a maximum of 5 and 600 seconds, 2400
  // seconds ago, which is 4 charges.
  if (isFullChallengeTimes())
    SetNewyearChallengeTime(nowTime() - c * (MaxCharges() - 1));
  else
    SetNewyearChallengeTime(newyearChallengeTime() + c);
}

// Goes back to the value a missing key reads as, the state of a player who has not used a charge.
void GameManager::ClearChallengeTime() { SetNewyearChallengeTime(0); }

bool GameManager::ratingsGuide() {
  HalvikApplication* app = ProgressionServices::application;
  return app ? app->GetRemoteBool("ratingsGuide", false) : false;
}
int GameManager::RateInGameTimes() { return SDKControllerBase::GetInt("RateInGameTimes", 0); }
void GameManager::SetRateInGameTimes(int value) { SaveInt("RateInGameTimes", value); }
int GameManager::LastRateInGameDay() { return SDKControllerBase::GetInt("LastRateInGameDay", 0); }
void GameManager::SetLastRateInGameDay(int value) { SaveInt("LastRateInGameDay", value); }

// Offers the rating box and then runs callback, or runs it at once when the box is not due, so
// callers can continue from it.
void GameManager::RateInGame(std::function<void()> callback) {
  int day = nowDay();
  HalvikApplication* app = ProgressionServices::application;
  bool considered = app &&
                    (app->channel() == HalvikApplication::Channel::android_googleplay || app->CanRateInGame()) &&
                    ratingsGuide() && LastRateInGameDay() < day && RateInGameTimes() <= 1;
  // The first box needs 6 plays and the second 12, counting the current play as one more. The
  // saved day allows one box a day.
  if (considered && ThemeManager::Instance().playTimes() + 1 >= RateInGameTimes() * 6 + 6 &&
      ProgressionServices::openRateBox) {
    // Count and day are saved before the box opens, so closing the game without an answer still
    // uses up this offer.
    SetRateInGameTimes(RateInGameTimes() + 1);
    SetLastRateInGameDay(day);
    ProgressionServices::openRateBox([callback](bool like) {
      if (like) {
        // A like adds a second count. After a like on the first box the count is 2, and the limit
        // of 1 above prevents another offer.
        SetRateInGameTimes(RateInGameTimes() + 1);
        if (HalvikApplication* current = ProgressionServices::application) {
          if (current->channel() == HalvikApplication::Channel::ios_appstore)
            current->RateInGame();
          else
            current->RateByUrl();
        }
      }
      if (callback) callback();
    });
    return;
  }
  if (callback) callback();
}

// Compares the saved date with today's, so the flag runs out by itself when the date changes.
bool GameManager::todayShared() {
  return SDKControllerBase::HasKey(dailyShareKey) &&
         SDKControllerBase::GetString(dailyShareKey, "") == engine::Clock::TodayText();
}

void GameManager::SetTodayShared(bool value) {
  if (value) SDKControllerBase::SetString(dailyShareKey, engine::Clock::TodayText());
}

bool GameManager::needRevenge() { return SDKControllerBase::GetInt("needRevenge", 0) == 1; }
void GameManager::SetNeedRevenge(bool value) { SaveInt("needRevenge", value ? 1 : 0); }

// The field is set before the event, so listeners read the new state.
void GameManager::SetNeedRealNameVerified(bool value) {
  sNeedRealNameVerified = value;
  realNameVerifiedStateChanged.Invoke();
}

// Hours are not split into days: 3725 seconds give 01:02:05 and 90000 give 25:00:00.
std::string GameManager::nationalDayCountdownString() {
  std::int64_t seconds = remainingNationalDayTime();
  return engine::Format("{0:d2}:{1:d2}:{2:d2}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

// An item can be tried if it was not tried before or is the one on trial now. The trial item is
// compared by address, so a copy of the data does not count as the same item.
bool GameManager::GetCanTrailOnce(const ShopData& data) {
  return SDKControllerBase::GetInt("TrailOnce_" + data.id, 0) == 0 || &data == nowTrailWeaponData ||
         &data == nowTrailMotorData;
}

// Marks the item as tried and keeps a pointer to the caller's object, which must stay alive until
// the trial is cleared or replaced. Types other than motor take the weapon slot.
void GameManager::SetCanTrailOnce(ShopData& data) {
  SDKControllerBase::SetInt("TrailOnce_" + data.id, 1);
  if (data.type() == ShopData::ItemType::motor) {
    nowTrailMotorData = &data;
    motorTrialUsedLevels = 1;
  } else {
    nowTrailWeaponData = &data;
    weaponTrialUsedLevels = 1;
  }
}

// Ends the chosen trials. The saved "TrailOnce_" mark stays, so an item whose trial has ended
// cannot be tried again.
void GameManager::ClearTrialData(bool isMotor, bool isWeapon) {
  if (isMotor) {
    nowTrailMotorData = nullptr;
    canTrialMotorLevels = 0;
    motorTrialUsedLevels = 0;
  }
  if (isWeapon) {
    nowTrailWeaponData = nullptr;
    canTrialWeaponLevels = 0;
    weaponTrialUsedLevels = 0;
  }
}

}  // namespace halvik
