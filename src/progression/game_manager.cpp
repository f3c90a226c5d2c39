/*
 * Picks the build's configuration row at start-up and then serves balances, texts, clock values
 * and sensitivity from that row and the preference store. Init has to run before the rest: it
 * splits the application tag into the row key and a level, restores the stored times and sets up
 * the advertising limits. Later calls read the store afresh, and where config is null the
 * configured amounts fall back to 0. Balance changes share one path that saves, notifies listeners
 * and then tracks, while texts are looked up in logical order and turned to visual order as the
 * last step.
 */
#include "progression/game_manager.h"

#include <algorithm>
#include <string>

#include "data/feature_tables.h"
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"
#include "engine/text/bidi.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "platform/ab_test_manager.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/challenge_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/task_manager.h"
#include "progression/theme_manager.h"

namespace halvik {

namespace {

constexpr const char* kTimeScaleTweenId = "SetTimeScale";

// One decimal at most, as "0.#" shows a count of tenths.
std::string Tenths(std::int64_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

}  // namespace

float GameManager::nothanksDelay() {
  return PublishSettingData::channelType() == ChannelType::PlovexH5 ? 0.0f : 2.0f;
}

void GameManager::Init() {
  HalvikApplication* app = ProgressionServices::application;
  std::string tag = app ? app->appTag() : std::string();
  std::vector<std::string> parts;
  // Splits the tag at each dash: "1001-tt2" gives the key "1001" and level 2. At least one part is
  // pushed even for an empty tag, so front() below is valid. A tag with three parts or another
  // suffix keeps level -1.
  for (std::size_t start = 0;;) {
    std::size_t dash = tag.find('-', start);
    parts.push_back(tag.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  appTagMainKey = parts.front();
  appTagRegLv = -1;
  if (parts.size() == 2) {
    if (parts[1] == "tt2") appTagRegLv = 2;
    if (parts[1] == "tt3") appTagRegLv = 3;
  }

  // Written only while the key is absent, so later launches keep the first time.
  if (!SDKControllerBase::HasKey("firstLaunchTicks")) {
    SDKControllerBase::SetString("firstLaunchTicks", std::to_string(engine::Clock::NowTicks()));
    engine::Prefs::Save();
  }
  try {
    firstLaunchTicks = std::stoll(SDKControllerBase::GetString("firstLaunchTicks", "0"));
  } catch (const std::exception&) {
    engine::Log::Error("GameManager: stored firstLaunchTicks does not parse");
    // An unreadable stamp counts as a first launch now, which makes isPlayIn24hours true for the
    // coming day. The stored text stays as it is.
    firstLaunchTicks = engine::Clock::NowTicks();
  }

  ABTestManager::SetWithWeights({4, 1, 1, 1, 1});

  config = MainTemplate::Tem(appTagMainKey);
  // A tag without a row of its own falls back to the first row; config stays null only when the
  // table is empty.
  if (!config) {
    auto rows = MainTemplate::Lis();
    config = rows.empty() ? nullptr : rows.front();
  }
  if (!config || !config->constant) engine::Log::Error("GameManager: the build root row or its constants are missing");

  try {
    sNextSigninTime = std::stoll(SDKControllerBase::GetString("__next_signin_time__", "0"));
  } catch (const std::exception&) {
    engine::Log::Error("GameManager: stored __next_signin_time__ does not parse");
    sNextSigninTime = 0;
  }
  int signinRows = static_cast<int>(SigninTemplate::Lis().size());
  // Clamped because the table may hold fewer rows than the stored count: a stored 9 with 7 rows
  // becomes 7.
  sSigninTimes = std::clamp(SDKControllerBase::GetInt("__signin__times__", 0), 0, signinRows);

  // The first call sets the limits up right away; the listener below repeats it once remote
  // parameters have arrived.
  InitAdsControlInformation();
  if (app) {
    app->onGetRemoteParamsCompleted.Add([] { InitAdsControlInformation(); });
    app->onADWasClicked.Add([] { OnADWasClicked(); });
  }

  // Weapon and motorcycle rows with the same key share their ad counters and early-unlock marks.
  if (config) {
    for (const WeaponTemplate* weapon : config->Shop_WeaponList) {
      for (const MotorcycleTemplate* motor : config->Shop_MotorcycleList) {
        if (weapon && motor && weapon->key == motor->key)
          engine::Log::Warning("GameManager: weapon and motorcycle share the row key \"" + weapon->key +
                               "\"; their ad counters and unlock marks are shared");
      }
    }
  }

  Track("gt_init_info");
}

void GameManager::ResetForTests() {
  KillTimeScale();
  firstLaunchTicks = 0;
  AdsCIs.clear();
  sLastPlayAdsTag = eAdsTag::none;
  sLastInterstitialAdTime = 0;
  callbackAction = nullptr;
  adsCloseCallbackAction = nullptr;
  sLastNativeAdTime = 0;
  onCoinChanged.RemoveAll();
  onGemChanged.RemoveAll();
  onFlagChanged.RemoveAll();
  onAdsRemoved.RemoveAll();
  config = nullptr;
  sensitivityChanged.RemoveAll();
  onSignin.RemoveAll();
  sSigninTimes = 0;
  sNextSigninTime = 0;
  realNameVerifiedStateChanged.RemoveAll();
  sNeedRealNameVerified = false;
  dailyShareKey = "DailyShare";
  appTagMainKey = "1001";
  appTagRegLv = -1;
  splashPageGetCoinCount = 0;
  isAccMode = false;
  nowTrailWeaponData = nullptr;
  nowTrailMotorData = nullptr;
  canTrialWeaponLevels = canTrialMotorLevels = 0;
  weaponTrialUsedLevels = motorTrialUsedLevels = 0;
  interstitialSlotId = "900000001";
  rewardedSlotId = "900000002";
  // The challenge manager reads config when it is next built, so after this reset Init has to run
  // before ChallengeManager::instance().
  ShopManager::Reset();
  ThemeManager::Reset();
  ChallengeManager::Reset();
  TaskManager::ForgetInstance();
}

namespace {
// An engine reset also drops the analytics sink; a restart (ResetForTests alone) keeps it.
const engine::ResetRegistration kReset("GameManager", [] {
  GameManager::trackSink = nullptr;
  GameManager::ResetForTests();
});
}  // namespace

int GameManager::nowDay() { return static_cast<int>(engine::Clock::NowTicks() / engine::kTicksPerDay); }

std::int64_t GameManager::nowTime() { return engine::Clock::NowTicks() / engine::kTicksPerSecond; }

// Drops the time of day by whole-day division, then adds one day. At any moment of day 3 the
// result is the start of day 4, 345600 seconds. At midnight exactly it is the following midnight,
// never the current one.
std::int64_t GameManager::nextDay00Time() {
  std::int64_t day = engine::Clock::NowTicks() / engine::kTicksPerDay;
  return (day * engine::kTicksPerDay + engine::kTicksPerDay) / engine::kTicksPerSecond;
}

bool GameManager::isPlayIn24hours() { return engine::Clock::NowTicks() - firstLaunchTicks < engine::kTicksPerDay; }

// Until the first change is stored, the configured starting amount stands in for the missing key;
// reading does not write it.
int GameManager::coin() {
  return SDKControllerBase::GetInt("coin", config && config->constant ? config->constant->initialCoin : 0);
}
int GameManager::gem() {
  return SDKControllerBase::GetInt("gem", config && config->constant ? config->constant->initialGem : 0);
}
int GameManager::flag() { return SDKControllerBase::GetInt("flag", 0); }

// The new balance is saved before listeners run, so a listener that reads the store sees it. The
// balance is read again afterwards because a listener may itself change it. Tracking takes a
// positive count: ReduceCoin(30) on 100 passes -30, stores 70 and reports 30 spent, 70 left. The
// sum is not bounded, so checking that the balance covers a cost is up to the caller.
void GameManager::ChangeBalance(const char* storeKey, int defaultValue, int delta, engine::Event<int>& changed,
                                const char* coinType, const std::string& type, bool gained) {
  int value = SDKControllerBase::GetInt(storeKey, defaultValue) + delta;
  SDKControllerBase::SetInt(storeKey, value);
  engine::Prefs::Save();
  changed.Invoke(value);
  int left = SDKControllerBase::GetInt(storeKey, defaultValue);
  int count = gained ? delta : -delta;
  if (gained)
    TrackGetCoins(coinType, type, count, left);
  else
    TrackCostCoins(coinType, type, count, left);
}

void GameManager::AddCoin(int count, const std::string& type) {
  // Passing coin() as the default lets the first change build on the starting amount: with 100
  // configured and nothing stored, adding 20 stores 120.
  ChangeBalance("coin", coin(), count, onCoinChanged, "coin", type, true);
}
void GameManager::AddGem(int count, const std::string& type) {
  ChangeBalance("gem", gem(), count, onGemChanged, "diamond", type, true);
}
void GameManager::AddFlag(int count, const std::string& type) {
  ChangeBalance("flag", 0, count, onFlagChanged, "flag", type, true);
}
void GameManager::ReduceCoin(int count, const std::string& type) {
  ChangeBalance("coin", coin(), -count, onCoinChanged, "coin", type, false);
}
void GameManager::ReduceGem(int count, const std::string& type) {
  ChangeBalance("gem", gem(), -count, onGemChanged, "diamond", type, false);
}
void GameManager::ReduceFlag(int count, const std::string& type) {
  ChangeBalance("flag", 0, -count, onFlagChanged, "flag", type, false);
}

std::string GameManager::RawText(const std::string& key) {
  const StringTemplate* row = StringTemplate::Tem(key);
  if (!row) {
    engine::Log::Warning("GameManager: no text for key \"" + key + "\"");
    // Returning the key keeps a missing text visible on screen and gives callers a usable string.
    return key;
  }
  return row->text;
}

std::string GameManager::GetText(const std::string& key) { return engine::LogicalToVisual(RawText(key)); }

void GameManager::LocaliseTexts(engine::Node& root) {
  for (engine::ui::Text* text : root.GetAllInChildren<engine::ui::Text>(true)) {
    const std::string& name = text->node().name();
    if (name.starts_with('@')) text->SetText(GetText(name));
  }
}

// Arguments are filled in while the text is still in logical order, so they are reordered together
// with it. If the placeholders and arguments do not fit, the unfilled text is shown instead of
// letting the exception out.
std::string GameManager::FormatText(const std::string& key, const std::string& composite,
                                    std::span<const engine::FormatArg> args) {
  try {
    return engine::LogicalToVisual(engine::FormatArgs(composite, args));
  } catch (const engine::FormatError& error) {
    engine::Log::Error("GameManager: text \"" + key + "\" does not format: " + error.what());
    return engine::LogicalToVisual(composite);
  }
}

std::string GameManager::GetRank(int rank) {
  switch (rank) {
    case 0: return GetText("@23001");
    case 1: return GetText("@23002");
    case 2: return GetText("@23003");
    // Ranks count from zero, so rank 3 puts the number 4 into the text.
    default: return GetText("@23004", rank + 1);
  }
}

std::string GameManager::GetTimeLimitDescription() {
  engine::DateTime now = engine::Clock::Now();
  // True from January 1 to October 7 of any year; the year plays no part.
  bool early = now.month < 10 || (now.month == 10 && now.day <= 7);
  return GetText(early ? "@26001" : "@26036");
}

std::string GameManager::KM(int target) {
  // Millions round to the nearest tenth: 1,250,000 gives 13 tenths, "1.3M", and 2,000,000 gives
  // "2M". The 64-bit cast keeps the added 50,000 from overflowing near the top of int.
  if (target >= 1'000'000) return Tenths((static_cast<std::int64_t>(target) + 50'000) / 100'000) + "M";
  if (target < 1000) return std::to_string(target);
  // (target - 50) / 1000 rounded to tenths is target / 100 rounded down.
  return Tenths(target / 100) + "K";
}

float GameManager::sensitivityFactor() { return SDKControllerBase::GetFloat("SensitivityFactor", 0.5f); }

void GameManager::SetSensitivityFactor(float value) {
  SDKControllerBase::SetFloat("SensitivityFactor", std::clamp(value, 0.0f, 1.0f));
  engine::Prefs::Save();
  // The event carries no value; listeners read the sensitivity again, so it is raised after the
  // store holds the new one.
  sensitivityChanged.Invoke();
}

float GameManager::sensitivityValue() {
  if (!config || !config->constant) return 0;
  const ConstantTemplate& c = *config->constant;
  // Maps the factor linearly onto the configured range: with limits 2 and 6, a factor of 0.25
  // gives 3. The clamp also covers a stored factor outside 0 to 1.
  return c.Sensitivity_min + (c.Sensitivity_max - c.Sensitivity_min) * std::clamp(sensitivityFactor(), 0.0f, 1.0f);
}

void GameManager::SetTimeScale(float timeScale, float duration, float delay) {
  // Two tweens would both write the global scale, so the earlier one is stopped first; the shared
  // id is how it is found.
  KillTimeScale();
  engine::Tween::To([] { return engine::Time::scale(); }, [](float value) { engine::Time::SetScale(value); },
                    timeScale, duration)
      .SetDelay(delay)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .SetId(kTimeScaleTweenId);
}

void GameManager::KillTimeScale() { engine::Tween::KillById(kTimeScaleTweenId, false); }

// Compares addresses, not contents, so the attribute has to be the very row the list points to. An
// attribute that is not in the list gives 0, the same as the first entry.
int GameManager::GetAttributeIndex(const WeaponTemplate& target, const WeaponAttributeTemplate& attribute) {
  auto it = std::find(target.attributeList.begin(), target.attributeList.end(), &attribute);
  return it == target.attributeList.end() ? 0 : static_cast<int>(it - target.attributeList.begin());
}

// Same address comparison and same 0 for an attribute not found as in the weapon overload.
int GameManager::GetAttributeIndex(const MotorcycleTemplate& target, const MotorcycleAttributeTemplate& attribute) {
  auto it = std::find(target.attributeList.begin(), target.attributeList.end(), &attribute);
  return it == target.attributeList.end() ? 0 : static_cast<int>(it - target.attributeList.begin());
}

}  // namespace halvik
